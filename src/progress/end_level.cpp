#include "progress/end_level.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "progress/score_counter.hpp"
#include "progress/star_rating.hpp"

namespace game {

void EndLevel::on_first_frame() {
  whatLevelID = world().active_scene_index();
  GemsPerLevel();
}

void EndLevel::on_frame() {
  const EndTimer2* exit = EndTimer2Script.get();
  if (exit && exit->EndOfLevel && !stopUpdate) {
    stopUpdate = true;
    EndLevelSet();
  }
}

void EndLevel::GemsPerLevel() {
  const std::int32_t per_level[] = {PointsGemL1, PointsGemL2, PointsGemL3, PointsGemL4,
                                    PointsGemL5, PointsGemL6, PointsGemL7, PointsGemL8};
  if (whatLevelID >= 1 && whatLevelID <= 8) PointsGem = per_level[whatLevelID - 1];
}

void EndLevel::EndLevelSet() {
  if (hm::Object* panel = endlevelGUI.get()) panel->set_active(true);
  SetStarLevelEnd();
  SetTimeAndGems();
}

void EndLevel::SetStarLevelEnd() {
  const EndTimer2* exit = EndTimer2Script.get();
  if (!exit) return;
  const auto stars = stars_for_time(whatLevelID, exit->score, StarView::EndPanel);
  if (!stars || *stars == 0) return;
  const std::string* sprites[] = {&star1Goldsprite, &star2Goldsprite, &star3Goldsprite};
  hm::Object* particles[] = {starParticle1.get(), starParticle2.get(), starParticle3.get()};
  if (hm::Image* image = starsImg.get()) image->sprite = *sprites[*stars - 1];
  for (int i = 0; i < *stars; ++i) {
    if (particles[i]) particles[i]->set_active(true);
  }
}

void EndLevel::SetTimeAndGems() {
  const EndTimer2* exit = EndTimer2Script.get();
  if (hm::Text* label = YourTimeTextUI.get(); label && exit) label->text = exit->scoreHMS;
  if (hm::Text* label = BestTimeTextUI.get(); label && exit) label->text = exit->FirstScoreString;
  if (hm::Text* label = GemsTextUI.get()) {
    label->text = std::to_string(scoreCounter::score.get()) + "/" + std::to_string(PointsGem);
  }
}

}  // namespace game
