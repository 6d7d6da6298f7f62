// The procedural meshes, textures and sounds: well-formed, facing out, deterministic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "content/procedural/assets.hpp"
#include "content/procedural/meshes.hpp"
#include "content/procedural/sounds.hpp"
#include "content/procedural/textures.hpp"
#include "platform/audio/audio.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"
#include "window/world_fixture.hpp"

namespace hm {
namespace {

namespace p = content::procedural;

// `make` is a function rather than a finished mesh, so the shape is built inside the test body,
// where a failure is reported under its own case. `expected` is the exact box round the shape,
// compared corner by corner.
struct MeshCase {
  const char* name;
  std::function<Mesh()> make;
  Bounds expected;
};

// The cases run as suite "Shapes/ProceduralMesh". The plain TEST further down uses the bare name
// "ProceduralMesh", so the two fixture classes do not clash in one suite.
class ProceduralMesh : public ::testing::TestWithParam<MeshCase> {};

// Every triangle must face the way its vertex normals point (else the renderer culls it away
// and the shape shows holes), and every normal must point away from the middle of the solid.
TEST_P(ProceduralMesh, IsWellFormedFacesOutwardAndHasItsSize) {
  Mesh m = GetParam().make();
  m.changed();
  // These are ASSERTs because the loop relies on them: it reads indices three at a time and uses
  // each index on the normals as well as the vertices, so a wrong count would read past the end.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  const Vec3 middle = m.bounds().center();
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    // Checked before the corners are fetched; the largest of the three stands for them all.
    ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size());
    const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the triangle's area. Zero means repeated or collinear corners, which have no
    // facing to test.
    const Vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << i / 3;
    // The sum is left unnormalised, since only the sign of the dot products below matters.
    const Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3 << " is wound against its normals";
    // The centroid is measured from the middle of the bounds, not from the origin, because the
    // diamond is not centred on it. The small negative allowance absorbs rounding where a face is
    // edge-on to the middle.
    EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f - middle), -1e-4f) << "triangle " << i / 3 << " faces inwards";
  }
  for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
  const Bounds& e = GetParam().expected;
  EXPECT_LT(glm::length(m.bounds().min - e.min), 1e-3f);
  EXPECT_LT(glm::length(m.bounds().max - e.max), 1e-3f);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MeshCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MeshCase& c, std::ostream* out) { *out << c.name; }

// Sizes are full extents and the expected corners are halves of them: the box of 2 × 1 × 4 reaches
// ±1, ±0.5, ±2, and the capsule's 1.8 includes its round ends. The diamond runs from -0.4275 to
// 0.2025, so its middle lies at y = -0.1125. The last lambda turns each name into part of the
// test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralMesh,
    ::testing::Values(
        MeshCase{"box", [] { return p::make_box({2, 1, 4}); }, {{-1, -0.5f, -2}, {1, 0.5f, 2}}},
        MeshCase{"sphere", [] { return p::make_sphere(0.5f); }, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
        MeshCase{"cylinder", [] { return p::make_cylinder(0.5f, 2); }, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
        MeshCase{"capsule", [] { return p::make_capsule(0.4f, 1.8f); }, {{-0.4f, -0.9f, -0.4f}, {0.4f, 0.9f, 0.4f}}},
        MeshCase{"gem", [] { return p::make_gem(0.35f, 0.9f); }, {{-0.35f, -0.45f, -0.35f}, {0.35f, 0.45f, 0.35f}}},
        MeshCase{"diamond", [] { return p::make_diamond(0.45f, 8); },
                 {{-0.45f, -0.4275f, -0.45f}, {0.45f, 0.2025f, 0.45f}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A flat sheet has its middle in its own plane, so the outward check above would give 0 whichever
// way it faced. The winding of the first triangle is tested against +y instead.
TEST(ProceduralMesh, ThePlaneFacesUp) {
  const Mesh plane = p::make_plane(2, 2);
  ASSERT_EQ(plane.indices.size(), 6u);
  const Vec3 face = glm::cross(plane.vertices[plane.indices[1]] - plane.vertices[plane.indices[0]],
                               plane.vertices[plane.indices[2]] - plane.vertices[plane.indices[0]]);
  EXPECT_GT(face.y, 0);
}

TEST(ProceduralTexture, PatternsHaveTheirColoursWhereExpected) {
  const Color a{1, 0, 0, 1}, b{0, 0, 1, 1}, c{0, 1, 0, 1};
  const Texture check = p::checker(8, 2, a, b);
  EXPECT_EQ(check.pixel(0, 0), a);
  EXPECT_EQ(check.pixel(7, 0), b);
  EXPECT_EQ(check.pixel(7, 7), a);
  // Nine pixels make three bands of three (0–2, 3–5, 6–8), so 0, 4 and 8 each fall in a different
  // band.
  const Texture flag = p::shirt(p::ShirtPattern::TricolourVertical, a, b, c, 9);
  EXPECT_EQ(flag.pixel(0, 4), a);
  EXPECT_EQ(flag.pixel(4, 4), b);
  EXPECT_EQ(flag.pixel(8, 4), c);
  const Texture bands = p::shirt(p::ShirtPattern::TricolourHorizontal, a, b, c, 9);
  EXPECT_EQ(bands.pixel(4, 8), a);  // the first colour on top
  EXPECT_EQ(bands.pixel(4, 0), c);
  const Texture star = p::shirt(p::ShirtPattern::Star, a, b, c, 64);
  EXPECT_EQ(star.pixel(32, 32), b);
  EXPECT_EQ(star.pixel(2, 2), a);
  // Row 0 is the bottom row, so the first colour belongs there and the second at row 15.
  const Texture gradient = p::vertical_gradient(2, 16, {0, 0, 0, 1}, {1, 1, 1, 1});
  EXPECT_LT(gradient.pixel(0, 0).r, 0.1f);
  EXPECT_GT(gradient.pixel(0, 15).r, 0.9f);
}

TEST(ProceduralTexture, NoiseIsTheSameForASeedDifferentForAnotherAndNotFlat) {
  const Texture one = p::noise(32, 4, {0, 0, 0, 1}, {1, 1, 1, 1}, 7);
  EXPECT_EQ(one.pixels, p::noise(32, 4, {0, 0, 0, 1}, {1, 1, 1, 1}, 7).pixels);
  EXPECT_NE(one.pixels, p::noise(32, 4, {0, 0, 0, 1}, {1, 1, 1, 1}, 8).pixels);
  // The limits start swapped, so the first pixel read sets both.
  float low = 1, high = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      low = std::min(low, one.pixel(x, y).r);
      high = std::max(high, one.pixel(x, y).r);
    }
  }
  EXPECT_GT(high - low, 0.3f);
  // It tiles: the left column continues the right one.
  EXPECT_NEAR(one.pixel(0, 10).r, one.pixel(31, 10).r, 0.15f);
}

// Root mean square of the half-open range [from, to), which must lie within `s`. An empty range
// gives 0, because the divisor is held at 1 or more.
float rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from))));
}

TEST(ProceduralSound, EveryTuneIsALoopOfSeveralSecondsWithSoundThroughout) {
  using M = p::MusicTheme;
  for (M theme : {M::Menu, M::Hedge, M::Desert, M::Rainy, M::Circle, M::Volcano}) {
    const AudioClip clip = p::make_music(theme);
    SCOPED_TRACE(clip.name);
    EXPECT_GT(clip.length(), 6);
    EXPECT_LT(clip.length(), 40);
    // A tune's own `samples` are empty because it is streamed, so the levels have to be measured
    // on the rendered copy.
    const std::vector<float> tune = clip.rendered();
    float peak = 0;
    for (float s : tune) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f);
    // No silent stretch: each eighth of the loop carries sound, its first and last moments too,
    // so the loop point does not drop out.
    const std::size_t n = tune.size();
    // Multiplying before dividing leaves no gap between the parts: with n = 1001 the seventh ends
    // at 875 and the eighth runs from there to 1001.
    for (std::size_t part = 0; part < 8; ++part) EXPECT_GT(rms(tune, n * part / 8, n * (part + 1) / 8), 0.02f);
    EXPECT_GT(rms(tune, 0, 2205), 0.01f);
    EXPECT_GT(rms(tune, n - 2205, n), 0.01f);
  }
  EXPECT_NE(p::make_music(M::Menu).rendered(), p::make_music(M::Volcano).rendered());
}

// A tune is streamed: making it renders nothing, and what a cursor plays, read in blocks of any
// size and round the loop again, is sample for sample the tune rendered whole and scaled to its
// own peak (the gain of the stream comes from a table of peaks, checked here).
TEST(ProceduralSound, StreamedTunesPlayExactlyTheWholeRenderRoundAfterRound) {
  using M = p::MusicTheme;
  for (M theme : {M::Menu, M::Hedge, M::Desert, M::Rainy, M::Circle, M::Volcano}) {
    const AudioClip clip = p::make_music(theme);
    SCOPED_TRACE(clip.name);
    ASSERT_TRUE(clip.stream);
    EXPECT_TRUE(clip.samples.empty());
    const AudioClip whole = p::render_music(theme);
    ASSERT_EQ(clip.frames(), whole.samples.size());
    char peak[32];
    // "%a" writes the float exactly, in hexadecimal, and the "f" makes it a C++ literal: 0.75
    // reads 0x1.8p-1f. It can go into the table without rounding.
    std::snprintf(peak, sizeof peak, "%af", static_cast<double>(p::measured_score_peak(theme)));
    const std::unique_ptr<hm::ClipCursor> cursor = clip.stream->open();
    const std::size_t n = whole.samples.size();
    // Two whole rounds and five samples more, so the cursor crosses the loop point twice.
    std::vector<float> played(2 * n + 5);
    // Block sizes run 1, 4, 13, 40, 121 and so on, wrapping to stay within 1 to 2048, so the loop
    // always advances. `at` must move by the block just read before the next size is worked out.
    for (std::size_t at = 0, block = 1; at < played.size(); at += block, block = block * 3 % 2048 + 1) {
      block = std::min(block, played.size() - at);
      cursor->read(played.data() + at, block);
    }
    std::size_t differ = 0;
    // Differences are counted, so a wrong gain gives one failure instead of one for each sample.
    // The comparison is exact, with no tolerance.
    for (std::size_t i = 0; i < played.size(); ++i) differ += played[i] != whole.samples[i % n];
    EXPECT_EQ(differ, 0u) << "the score's peak is now " << peak << " (the table in sounds.cpp)";
  }
}

TEST(ProceduralSound, EffectsAreShortAudibleAndEndQuietly) {
  using E = p::Effect;
  for (E effect : {E::Gem, E::Shield, E::Speed, E::Scary, E::Fight, E::Jump, E::FootstepGrass, E::FootstepSidewalk,
                   E::Start, E::Success, E::HelpTick, E::HelpTickOff, E::HelpStart, E::HelpEnd}) {
    const AudioClip clip = p::make_effect(effect);
    SCOPED_TRACE(clip.name);
    EXPECT_GT(clip.length(), 0.03f);
    EXPECT_LT(clip.length(), 2.5f);
    const std::size_t n = clip.samples.size();
    EXPECT_GT(rms(clip.samples, 0, n), 0.02f);
    // A last sample far from zero would drop abruptly to silence, which is heard as a click.
    EXPECT_LT(std::fabs(clip.samples.back()), 0.02f) << "ends with a click";
  }
}

class ProceduralLibrary : public testing::WorldTest {};

TEST_F(ProceduralLibrary, EveryNamedAssetIsRegistered) {
  content::register_procedural_assets(world);
  namespace a = content::asset;
  // These lists are written by hand: a name added to content::asset is not tested until it is
  // added here too.
  for (const char* mesh : {a::kBox, a::kPlane, a::kSphere, a::kCylinder, a::kCapsule, a::kGem, a::kDiamond}) {
    EXPECT_TRUE(meshes(world).get(mesh)) << mesh;
  }
  for (const char* tex : {a::kChecker, a::kGrass, a::kHedge, a::kSand, a::kSandstone, a::kPaving, a::kStoneBricks, a::kWetStone,
                          a::kLava, a::kRock, a::kStartStripes, a::kGlow, a::kSky, a::kShirtTricolourVertical,
                          a::kShirtTricolourHorizontal, a::kShirtCross, a::kShirtHoops, a::kShirtSash, a::kShirtStar, a::kUiDisc,
                          a::kUiPanel}) {
    EXPECT_TRUE(textures(world).has(tex)) << tex;
  }
  EXPECT_GT(textures(world).get(a::kGrass)->width, 0);
  for (const char* name : {a::kMusicMenu, a::kMusicHedge, a::kMusicDesert, a::kMusicRainy, a::kMusicCircle, a::kMusicVolcano,
                           a::kSfxGem, a::kSfxShield, a::kSfxSpeed, a::kSfxScary, a::kSfxFight, a::kSfxJump, a::kSfxStepGrass,
                           a::kSfxStepSidewalk, a::kSfxStart, a::kSfxSuccess, a::kSfxHelpTick, a::kSfxHelpTickOff,
                           a::kSfxHelpStart, a::kSfxHelpEnd}) {
    EXPECT_TRUE(clips(world).has(name)) << name;
  }
  // The clip must carry the name it is registered under.
  EXPECT_EQ(clips(world).get(a::kSfxGem)->name, a::kSfxGem);
}

}  // namespace
}  // namespace hm
