// The channel's one message format: requests read from their text (good ones, ids of every JSON
// kind, and every way a message can fail to be a request), and the answers written back.
#include "core/channel/channel_codec.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace kelvo {
namespace {

using nlohmann::json;

// Builds a valid JSON array nested depth levels deep: nested(3) is "[[[]]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// name labels the case and text is the raw message; the other fields are what decoding must give,
// with request holding the expected request name.
struct GoodRequest {
  std::string name;
  std::string text;
  json id;
  std::string request;
  json args;
  std::string window;
};

class GoodRequestTest : public ::testing::TestWithParam<GoodRequest> {};

TEST_P(GoodRequestTest, IsReadWithItsIdNameArgumentsAndWindow) {
  const GoodRequest& c = GetParam();
  // The second argument is the window assumed when the message names none; the row "Everything"
  // names "other" and must keep it.
  const ChannelRequest decoded = decode_request(c.text, "main");
  // The id stands beside the request rather than inside it, so that it is there even when the
  // request is an error.
  EXPECT_EQ(decoded.id, c.id);
  // Stops the test here on a refusal, since the checks below read value(), and prints the error
  // text.
  ASSERT_TRUE(decoded.request) << decoded.request.error();
  EXPECT_EQ(decoded.request.value().name, c.request);
  EXPECT_EQ(decoded.request.value().args, c.args);
  EXPECT_EQ(decoded.request.value().window, c.window);
}

// In the expected values, a braced list made up only of pairs that start with a string becomes a
// JSON object, and other lists become arrays: {{"n", {1}}} is {"n":[1]}, while {1, "b"} is
// [1,"b"]. The nested row puts 60 arrays inside args inside the message object, 62 levels in all,
// which stays under the limit of 64.
INSTANTIATE_TEST_SUITE_P(
    Messages, GoodRequestTest,
    ::testing::Values(
        GoodRequest{
            "Everything",
            R"({"id":7,"name":"plugin:sql|select","args":{"db":"sqlite:kelvo.db","values":[1,null]},"window":"other"})",
            7, "plugin:sql|select", json{{"db", "sqlite:kelvo.db"}, {"values", {1, nullptr}}},
            "other"},
        // JSON.stringify drops `args: undefined`; the router must still see an object.
        GoodRequest{"NoArgumentsAreAnEmptyObject", R"({"id":1,"name":"read_text_file"})", 1,
                    "read_text_file", json::object(), "main"},
        GoodRequest{"NoWindowIsTheDefault", R"({"id":1,"name":"x","args":{}})", 1, "x",
                    json::object(), "main"},
        GoodRequest{"NoIdIsNull", R"({"name":"x"})", nullptr, "x", json::object(), "main"},
        GoodRequest{"TextId", R"({"id":"a-1","name":"x"})", "a-1", "x", json::object(), "main"},
        GoodRequest{"NegativeId", R"({"id":-3,"name":"x"})", -3, "x", json::object(), "main"},
        GoodRequest{"FractionId", R"({"id":2.5,"name":"x"})", 2.5, "x", json::object(), "main"},
        GoodRequest{"BooleanId", R"({"id":false,"name":"x"})", false, "x", json::object(), "main"},
        GoodRequest{"NullId", R"({"id":null,"name":"x"})", nullptr, "x", json::object(), "main"},
        GoodRequest{"ObjectId", R"({"id":{"n":[1]},"name":"x"})", json{{"n", {1}}}, "x",
                    json::object(), "main"},
        GoodRequest{"ArrayId", R"({"id":[1,"b"],"name":"x"})", json{1, "b"}, "x", json::object(),
                    "main"},
        GoodRequest{"NestedBelowTheLimit",
                    R"({"id":1,"name":"x","args":{"values":)" + nested(60) + "}}", 1, "x",
                    json{{"values", json::parse(nested(60))}}, "main"}),
    testing::ByName{});

// A refused message. reason is only a part of the error text, so the rows do not depend on the
// full wording of the JSON parser's messages.
struct BadRequest {
  std::string name;
  std::string text;
  json id;             // the id the error is answered under
  std::string reason;  // found in the error text
};

class BadRequestTest : public ::testing::TestWithParam<BadRequest> {};

// Odd values from a page or a client are answered with an error, never dereferenced or routed.
TEST_P(BadRequestTest, IsRefusedWithAClearErrorUnderItsId) {
  const BadRequest& c = GetParam();
  const ChannelRequest decoded = decode_request(c.text, "main");
  // The caller needs this id to match the error to its pending request, so it is checked for
  // refused messages too.
  EXPECT_EQ(decoded.id, c.id);
  ASSERT_FALSE(decoded.request);
  // rfind with position 0 can match only at the very start, so this tests for the prefix without
  // searching the rest of the text.
  EXPECT_EQ(decoded.request.error().rfind("malformed request: ", 0), 0u) << decoded.request.error();
  EXPECT_NE(decoded.request.error().find(c.reason), std::string::npos) << decoded.request.error();
}

// An id survives a fault that comes after it: "Cut" is still answered under 4. An id that follows
// the fault is not read, and an object id before a syntax error is given up as well, so both are
// answered under null. Missing args are accepted in the table above, but an explicit null is
// refused here. "NulInName" passes its length, 21, because a std::string made from the bare
// literal would end at the NUL and test a cut message instead. The array depths 65, 50,000 and
// 100,000 must all give the same error, with the id kept.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadRequestTest,
    ::testing::Values(
        BadRequest{"Empty", "", nullptr, "syntax error"},
        BadRequest{"NotJson", "not a request", nullptr, "syntax error"},
        BadRequest{"Null", "null", nullptr, "not a JSON object"},
        BadRequest{"Text", R"("plugin:sql|load")", nullptr, "not a JSON object"},
        BadRequest{"Array", R"([{"id":1,"name":"x"}])", nullptr, "not a JSON object"},
        BadRequest{"Cut", R"({"id":4,"name":"x")", 4, "syntax error"},
        BadRequest{"NoName", R"({"id":5,"args":{}})", 5, "it names no request"},
        BadRequest{"NullName", R"({"id":"n","name":null})", "n", "it names no request"},
        BadRequest{"NumberName", R"({"id":6,"name":5})", 6, "it names no request"},
        BadRequest{"NullArguments", R"({"id":7,"name":"x","args":null})", 7,
                   "\"args\" is not an object"},
        BadRequest{"ArrayArguments", R"({"id":7,"name":"x","args":[1]})", 7,
                   "\"args\" is not an object"},
        BadRequest{"TextArguments", R"({"id":7,"name":"x","args":"db"})", 7,
                   "\"args\" is not an object"},
        BadRequest{"NumberWindow", R"({"id":8,"name":"x","window":5})", 8,
                   "\"window\" is not a text"},
        BadRequest{"NumberTooLarge", R"({"id":9,"name":"x","args":{"n":1e999}})", 9,
                   "number overflow"},
        BadRequest{"InvalidUtf8", "{\"id\":10,\"name\":\"x\",\"args\":{\"s\":\"\xff\"}}", 10,
                   "ill-formed UTF-8 byte"},
        BadRequest{"NulInName", std::string("{\"id\":11,\"name\":\"x\0\"}", 21), 11,
                   "syntax error"},
        BadRequest{"IdAfterTheFault", R"({"name":"x",!,"id":12})", nullptr, "syntax error"},
        BadRequest{"ObjectIdBeforeTheFault", R"({"id":{"n":1},"name":!})", nullptr, "syntax error"},
        // Nothing recursive may meet a value nested deeper than the host accepts: a request
        // nested 50,000 deep ended the host.
        BadRequest{"NestedJustTooDeep",
                   R"({"id":13,"name":"x","args":{"values":)" + nested(65) + "}}", 13,
                   "request nested deeper than 64 levels"},
        BadRequest{"NestedFarTooDeep",
                   R"({"id":14,"name":"x","args":{"values":)" + nested(100'000) + "}}", 14,
                   "request nested deeper than 64 levels"},
        BadRequest{"NestedFiftyThousandDeep",
                   R"({"id":15,"name":"x","args":{"values":)" + nested(50'000) + "}}", 15,
                   "request nested deeper than 64 levels"}),
    testing::ByName{});

// answer holds either a result or an Error, and text is the complete message expected for it.
struct Answer {
  std::string name;
  json id;
  Result<Json> answer;
  std::string text;
};

class AnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(AnswerTest, CarriesTheIdAndTheResultOrTheError) {
  const Answer& c = GetParam();
  // The texts are compared rather than parsed values, so the order of keys counts too: the id
  // comes first, then "ok" or "error".
  EXPECT_EQ(encode_answer(c.id, c.answer), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(Answer{"RowsKeepTheirColumnOrder", 7, Json::array({Json{{"b", 1}, {"a", 2}}}),
                             R"({"id":7,"ok":[{"b":1,"a":2}]})"},
                      Answer{"NullResult", "a-1", Json(nullptr), R"({"id":"a-1","ok":null})"},
                      Answer{"Error", 3, Error{"Nie udało się odczytać pliku: x"},
                             R"({"id":3,"error":"Nie udało się odczytać pliku: x"})"},
                      Answer{"UnderNoId", nullptr, Error{"malformed request: x"},
                             R"({"id":null,"error":"malformed request: x"})"},
                      Answer{"UnderAnObjectId", json{{"n", {1}}}, Json(true),
                             R"({"id":{"n":[1]},"ok":true})"},
                      Answer{"InvalidUtf8IsReplaced", 4, Error{"bad \xff byte"},
                             "{\"id\":4,\"error\":\"bad \xEF\xBF\xBD byte\"}"}),
    testing::ByName{});

// A web view's page speaks only as the shell's own window.
TEST(PageRequestTest, ReadsTheRequestAsTheShellsWindow) {
  // The window is the caller's argument; this message carries none.
  const ChannelRequest decoded = decode_page_request(
      R"({"id":3,"name":"plugin:sql|select","args":{"db":"sqlite:kelvo.db","values":[1,null]}})",
      "main");
  EXPECT_EQ(decoded.id, 3);
  ASSERT_TRUE(decoded.request);
  EXPECT_EQ(decoded.request.value().name, "plugin:sql|select");
  EXPECT_EQ(decoded.request.value().args,
            (nlohmann::json{{"db", "sqlite:kelvo.db"}, {"values", {1, nullptr}}}));
  EXPECT_EQ(decoded.request.value().window, "main");
}

// The grants belong to the calling window; a page that names another must not borrow its grants.
TEST(PageRequestTest, AWindowTheMessageNamesIsNotTaken) {
  // decode_request would take "other" from such a message, as its row "Everything" shows. Here the
  // name is ignored rather than refused: the request still decodes, under the window that was
  // passed in.
  const ChannelRequest decoded =
      decode_page_request(R"({"id":1,"name":"x","window":"other"})", "main");
  ASSERT_TRUE(decoded.request);
  EXPECT_EQ(decoded.request.value().window, "main");
}

// The page's decoder must keep the same promise as decode_request: a refusal carries the id, here
// a text, so that the page can settle the call that is waiting for it.
TEST(PageRequestTest, AMalformedMessageKeepsItsIdForTheErrorAnswer) {
  const ChannelRequest decoded = decode_page_request(R"({"id":"k","name":5})", "main");
  EXPECT_EQ(decoded.id, "k");
  ASSERT_FALSE(decoded.request);
  EXPECT_EQ(decoded.request.error(), "malformed request: it names no request");
}

}  // namespace
}  // namespace kelvo
