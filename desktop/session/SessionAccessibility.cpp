/*
 * Turns one binary accessibility frame into an answer: the payload is decoded, run against the
 * element tree if the asking application is trusted, and then shaped by Finder's faults. A payload
 * that doesn't decode ends as malformed before trust or faults are looked at. The fault flags are
 * atomics because the main thread sets them while the I/O thread answers. Each is loaded on its
 * own, so a change made midway can affect the later steps of an answer already begun.
 */
#include "desktop/session/SessionAccessibility.h"

namespace drovane::desktop {

SessionAccessibility::SessionAccessibility(Clock& clock)
    : tree_(clock, FinderState{.running = false}) {}

// A multiple read has its own reply layout, so its failure must be encoded as a MultipleReply.
// Other request types get the single-value form. The serial is copied so that the client can match
// the reply to its request.
WireFrame SessionAccessibility::failureReply(const WireFrame& request) {
  if (request.type == FrameType::axReadMultiple) {
    return WireFrame{FrameType::axReply, request.serial, axwire::encode(axwire::MultipleReply{})};
  }
  return WireFrame{FrameType::axReply, request.serial,
                   axwire::encode(axwire::Reply{AXError::failure, std::nullopt})};
}

SessionAccessibility::Answer SessionAccessibility::answer(const WireFrame& frame, bool trusted) {
  Answer answer;
  answer.reply.type = FrameType::axReply;
  answer.reply.serial = frame.serial;
  axwire::Reply reply;

  switch (frame.type) {
    case FrameType::axRead: {
      auto request = axwire::decodeRead(frame.payload);
      if (!request) return Answer{Answer::Kind::malformed, {}, 0};
      if (trusted)
        reply.result = tree_.copyAttributeValue(AXUIElement(request->element), request->attribute,
                                                reply.value);
      break;
    }
    case FrameType::axReadRange: {
      auto request = axwire::decodeRange(frame.payload);
      if (!request) return Answer{Answer::Kind::malformed, {}, 0};
      if (trusted) {
        reply.result = tree_.copyAttributeValues(AXUIElement(request->element), request->attribute,
                                                 request->first, request->maxCount, reply.value);
      }
      break;
    }
    case FrameType::axReadMultiple:
      return answerMultiple(frame, trusted);
    case FrameType::axPress: {
      auto request = axwire::decodePress(frame.payload);
      if (!request) return Answer{Answer::Kind::malformed, {}, 0};
      // Unlike a read, a press has effects, so a hung Finder must not even start it: no reply
      // would tell the client that it had happened.
      if (trusted && !hung_.load()) {
        const AXUIElement element(request->element);
        reply.result = tree_.performAction(element, request->action);
        if (reply.result == AXError::success) {
          auto id = tree_.idOf(element);
          // The handler runs before the pressFails check, so with that fault on the press is still
          // handed over and only the reply says failure. With the fault off, a handler returning
          // false gives the same failure.
          if (id && onPress && !onPress(*id)) {
            reply.result = AXError::failure;
          } else if (pressFails_.load()) {
            reply.result = AXError::failure;
          }
        }
      }
      break;
    }
    default:
      return Answer{Answer::Kind::malformed, {}, 0};
  }
  // A hung Finder never answers; the client's messaging timeout ends the wait.
  if (hung_.load()) return Answer{Answer::Kind::none, {}, 0};
  if (!trusted) reply = axwire::Reply{AXError::failure, std::nullopt};
  answer.reply.payload = axwire::encode(reply);
  // Nothing sleeps here; the delay travels with the answer, for example 1.5 for a Finder set 1.5
  // seconds slow, and the I/O thread is free at once.
  answer.delay = slowSeconds_.load();
  return answer;
}

SessionAccessibility::Answer SessionAccessibility::answerMultiple(const WireFrame& frame,
                                                                  bool trusted) {
  auto request = axwire::decodeMultiple(frame.payload);
  if (!request) return Answer{Answer::Kind::malformed, {}, 0};
  axwire::MultipleReply reply;
  if (trusted) {
    // These views point into the strings of `request`, which must stay alive and unchanged until
    // the tree call returns.
    const std::vector<std::string_view> attributes(request->attributes.begin(),
                                                   request->attributes.end());
    reply.result =
        tree_.copyMultipleAttributeValues(AXUIElement(request->element), attributes, reply.reads);
  }
  if (hung_.load()) return Answer{Answer::Kind::none, {}, 0};
  if (!trusted) reply = axwire::MultipleReply{};
  return Answer{Answer::Kind::reply,
                WireFrame{FrameType::axReply, frame.serial, axwire::encode(reply)},
                slowSeconds_.load()};
}

}  // namespace drovane::desktop
