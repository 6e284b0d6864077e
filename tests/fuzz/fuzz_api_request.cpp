// libFuzzer target for the bodies of "/API" requests: each input is one
// request body, processed by the JSON tag interface against a tag tree with
// one tag of each type. Any answer is fine; a crash, an undefined operation
// or an answer other than 200 with a JSON object or 400 with a text is not.
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/fuzz/support/WebTagTree.h"
#include "web/api/ApiService.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WebInterface::ApiService* api = [] {
    FuzzSupport::Silence();
    auto* service = new WebInterface::ApiService;
    service->Init(FuzzSupport::WebSettingsForFuzzing());
    return service;
  }();
  const std::string body(reinterpret_cast<const char*>(data), size);
  WebInterface::ApiReply reply;
  api->ProcessRequest(body, reply);
  if (reply.status == 200) {
    rapidjson::Document answer;
    answer.Parse(reply.body.c_str());
    if (answer.HasParseError() || !answer.IsObject() || !answer.HasMember("values")) std::abort();
  } else if (reply.status != 400 || reply.body.empty()) {
    std::abort();
  }
  return 0;
}
