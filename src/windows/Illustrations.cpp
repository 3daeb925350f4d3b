/*
 * Builds the first-run flow's pictures as plain values, each pairing a view tree at rest with the
 * tracks that animate it. Nothing is played here: a track refers to its view only by id text,
 * which withAnimations later looks up, so the ids in a tree and in its tracks must be changed
 * together. Most functions make a complete picture from constants or from a step or mode, while
 * introSlide wraps a finished one and adds an entrance to it.
 */
#include "windows/Illustrations.h"

#include <utility>

#include "windows/WindowFrames.h"

namespace drovane {

namespace {

// An empty stack given a size and a background. The capsule shape comes out as a circle only
// because both sides of the frame are equal.
View circleBlob(std::string id, Color color, double size) {
  return vstack({})
      .frame(window_frame::fixed(size, size))
      .background(Background{std::nullopt, color, BackgroundShape::capsule, 0})
      .opacity(0.18)
      .id(std::move(id));
}

struct BlobPlace {
  double x;
  double y;
};

// Where the two circles rest on each step: they wander around the window.
std::pair<BlobPlace, BlobPlace> blobPlaces(OnboardingStep step) {
  // From welcome to what, the first circle goes from x -150 to 150 and the second from 170 to
  // -170, so the two swap sides.
  switch (step) {
    case OnboardingStep::welcome:
      return {{-150, 180}, {170, -160}};
    case OnboardingStep::what:
      return {{150, 200}, {-170, -140}};
    case OnboardingStep::permission:
      return {{-120, -180}, {160, 170}};
    case OnboardingStep::customize:
      return {{170, -200}, {-150, 190}};
    case OnboardingStep::finish:
      return {{0, 210}, {0, -200}};
  }
  // Reached only by a value outside the listed steps; both circles then get a zero offset.
  return {{0, 0}, {0, 0}};
}

}  // namespace

Decoration animatedBackground(OnboardingStep step) {
  const auto [first, second] = blobPlaces(step);
  Decoration decoration;
  // The circles keep their ids from step to step, so a display moves them
  // to the new step's places on the step spring.
  decoration.view = vstack({circleBlob("background.first", Color::systemBlue, 320)
                                .offset({first.x, first.y})
                                .animatesChanges(kStepSpring),
                            circleBlob("background.second", Color::systemGreen, 280)
                                .offset({second.x, second.y})
                                .animatesChanges(kStepSpring)})
                        .frame(window_frame::fill())
                        .id("background");
  // Both circles share this timing but have opposite ranges, 0.94 to 1.06 and 1.06 to 0.94, so one
  // grows while the other shrinks.
  Animation breathe = Animation::ease(8.0);
  breathe.repeatsForever = true;
  breathe.autoreverses = true;
  decoration.tracks = {
      {"background.first", "scale", 0.94, 1.06, breathe},
      {"background.second", "scale", 1.06, 0.94, breathe},
  };
  return decoration;
}

Decoration heroTransportView() {
  // Shared by the document and the bar so that they stay in step. The document moves from -70 to
  // 70, a distance of 140, which is also the width of the bar.
  Animation travel = Animation::ease(2.4);
  travel.repeatsForever = true;
  Decoration decoration;
  decoration.view = hstack({image("folder.fill")
                                .font(Font::system(40))
                                .foreground(Color::systemBlue)
                                .id("hero.folder"),
                            vstack({image("doc.fill").font(Font::system(22)).id("hero.document"),
                                    progress(0.62).frame(window_frame::fixed(140)).id("hero.bar")},
                                   Alignment::center, 8),
                            image("tray.and.arrow.down.fill")
                                .font(Font::system(40))
                                .foreground(Color::primary)
                                .id("hero.tray")},
                           Alignment::center, 18)
                        .padding(24)
                        .background(Background{Material::thin, std::nullopt,
                                               BackgroundShape::roundedRectangle, 18})
                        .id("hero");
  // The bar's track runs over the full range from 0 to 1, whereas the bar at rest shows 0.62, so a
  // display without animation has a partly filled bar.
  decoration.tracks = {
      {"hero.document", "offsetX", -70, 70, travel},
      {"hero.bar", "fraction", 0, 1, travel},
      {"hero.tray", "scale", 1, 1.08,
       Animation{Animation::Curve::easeInOut, 0, 1, 0.3, 2.1, true, true}},
  };
  return decoration;
}

Decoration menuBarMockup(MenuBarDisplayMode mode) {
  // The item as the status bar shows it in each style, over two sample copies.
  std::vector<View> item;
  // The percentage and bar styles show 40%, the mean of the two sample rows: (0.62 + 0.18) / 2 =
  // 0.40. The leading 2 is the number of those rows. Changing a row's fraction means changing
  // these too.
  switch (mode) {
    case MenuBarDisplayMode::percentage:
      item = {image("tray.and.arrow.down.fill"), text(" 2 · 40%")};
      break;
    case MenuBarDisplayMode::bar:
      item = {text("2 "), progress(0.40).frame(window_frame::fixed(28)).id("mockup.bar")};
      break;
    case MenuBarDisplayMode::ring:
      item = {text("2 "), image("arrow.down.circle.fill").id("mockup.ring")};
      break;
  }
  // The id goes on the progress bar, not on the row around it, because the tracks below animate
  // the bar's fraction.
  auto sampleRow = [](std::string label, double fraction, std::string id) {
    return vstack({text(std::move(label))
                       .font(Font::system(12, FontWeight::semibold))
                       .lineLimit(1)
                       .truncation(TruncationMode::middle),
                   progress(fraction).id(std::move(id))},
                  Alignment::leading, 4);
  };
  Decoration decoration;
  decoration.view =
      vstack({hstack({spacer(), hstack(std::move(item), Alignment::center, 4).id("mockup.item"),
                      text("9:41")},
                     Alignment::center, 10)
                  .padding(Insets::horizontal(12))
                  .frame(window_frame::fixed(std::nullopt, 24))
                  .background(
                      Background{Material::ultraThin, std::nullopt, BackgroundShape::rectangle, 0}),
              vstack({sampleRow("Holiday photos", 0.62, "mockup.row1"),
                      sampleRow("Project archive.zip", 0.18, "mockup.row2")},
                     Alignment::leading, 10)
                  .padding(12)
                  .frame(window_frame::fixed(240))
                  .background(Background{Material::regular, std::nullopt,
                                         BackgroundShape::roundedRectangle, 10})
                  .id("mockup.popover")},
             Alignment::trailing, 6)
          .frame(window_frame::fixed(380))
          .id("mockup");
  // Both rows fill on this repeating ease, while the popover's movement uses the step spring
  // instead.
  Animation fill = Animation::ease(3.0);
  fill.repeatsForever = true;
  // Each of these tracks ends at the value its view has at rest: 0.62 and 0.18 for the rows,
  // offset 0 for the popover. The numbers here and in the tree must agree, or the animated end
  // would differ from the still picture.
  decoration.tracks = {
      {"mockup.row1", "fraction", 0.2, 0.62, fill},
      {"mockup.row2", "fraction", 0.0, 0.18, fill},
      {"mockup.popover", "offsetY", 8, 0, kStepSpring},
  };
  return decoration;
}

Decoration successBadge() {
  Decoration decoration;
  decoration.view = image("checkmark.circle.fill")
                        .font(Font::system(72))
                        .foreground(Color::systemGreen)
                        .id("badge");
  const Animation pop = Animation::spring(0.45, 0.6);
  // Both tracks name the same view and share one spring, so growing and fading in run together and
  // end at 1.
  decoration.tracks = {{"badge", "scale", 0.6, 1, pop}, {"badge", "opacity", 0, 1, pop}};
  return decoration;
}

Decoration introSlide(Decoration content, std::string id, double delay) {
  Decoration decoration;
  // The id is copied, not moved, because both tracks below still need it. It must differ from the
  // ids inside the content: attach visits the wrapper first and would give it the content's tracks
  // as well.
  decoration.view = vstack({std::move(content.view)}).id(id);
  // The content's own tracks come along unchanged, since its ids are still found inside the
  // wrapper. A wrapped successBadge keeps its pop, while the entrance acts on the wrapper.
  decoration.tracks = std::move(content.tracks);
  // Repeats the 0.5 and 0.82 of kStepSpring because the delay has to be added; keep the numbers
  // equal so that the entrance matches the other step changes.
  decoration.tracks.push_back({id, "offsetY", -12, 0, Animation::spring(0.5, 0.82, delay)});
  decoration.tracks.push_back({id, "opacity", 0, 1, Animation::spring(0.5, 0.82, delay)});
  return decoration;
}

}  // namespace drovane
