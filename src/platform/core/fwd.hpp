#pragma once
// Names of the engine's core classes, for headers that only pass them by reference or pointer.
namespace hm {

class Component;
class Object;
class World;

}  // namespace hm
