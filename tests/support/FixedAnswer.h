#pragma once
// A simulator route that gives every request the same answer.
#include <string>
#include <utility>

#include "MarketSim.h"

namespace brisvane::test {

inline sim::RouteHandler FixedAnswer(std::string body, int status = 200,
                                     std::string contentType = sim::SimResponse{}.contentType) {
  sim::SimResponse answer;
  answer.status = status;
  answer.contentType = std::move(contentType);
  answer.body = std::move(body);
  return [answer = std::move(answer)](const sim::SimRequest&) { return answer; };
}

}  // namespace brisvane::test
