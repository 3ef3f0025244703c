/*
 * Checks the two conversions on the page's channel: parse_request turns the page's text into a
 * request or into nothing, and answer_text turns a result or an error into the JSON text sent
 * back. The refused texts cover wrong shapes, broken JSON and excessive nesting.
 */
#include "platform/gtk/page_channel.h"

#include <gtest/gtest.h>

namespace kelvo::gtk {
namespace {

TEST(ParseRequestTest, ReadsNameAndArgumentsAndStampsTheWindow) {
  const auto request = parse_request(
      R"({"name":"plugin:sql|select","args":{"db":"sqlite:kelvo.db","values":[1,null]}})", "main");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->name, "plugin:sql|select");
  // nlohmann reads a list of pairs that start with a string as an object and other lists as an
  // array, so {1, nullptr} means [1,null].
  EXPECT_EQ(request->args, (nlohmann::json{{"db", "sqlite:kelvo.db"}, {"values", {1, nullptr}}}));
  EXPECT_EQ(request->window, "main");
}

TEST(ParseRequestTest, MissingArgumentsAreAnEmptyObject) {
  // JSON.stringify drops `args: undefined`; the router must still see an object.
  const auto request = parse_request(R"({"name":"read_text_file"})", "main");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->args, nlohmann::json::object());
}

class MalformedRequestTest : public testing::TestWithParam<const char*> {};

// Odd values from the page must be turned away, never dereferenced.
TEST_P(MalformedRequestTest, IsNoRequest) { EXPECT_FALSE(parse_request(GetParam(), "main")); }

// An explicit null for `args` is refused, although leaving `args` out is accepted. 1e999 is
// well-formed JSON but too large for a double.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedRequestTest,
                         testing::Values("", "null", "\"plugin:sql|load\"", "[1,2]", "{",
                                         R"({"args":{}})", R"({"name":null})", R"({"name":5})",
                                         R"({"name":"x","args":null})",
                                         R"({"name":"x","args":[1]})",
                                         R"({"name":"x","args":"db"})",
                                         R"({"name":"x","args":{"n":1e999}})"));

// Nothing recursive may meet a value nested deeper than the host accepts: a request nested
// 50,000 deep ended the host.
TEST(MalformedRequestTest, DeepNestingIsNoRequest) {
  // The two enclosing objects count as well: 65 brackets make 67 levels and are refused, while the
  // 60 below make 62 and pass.
  for (const int depth : {65, 50'000, 100'000}) {
    const std::string values = std::string(static_cast<std::size_t>(depth), '[') +
                               std::string(static_cast<std::size_t>(depth), ']');
    EXPECT_FALSE(
        parse_request(R"({"name":"plugin:sql|select","args":{"values":)" + values + "}}", "main"))
        << depth;
  }
  const std::string shallow = std::string(60, '[') + std::string(60, ']');
  EXPECT_TRUE(parse_request(R"({"name":"x","args":{"values":)" + shallow + "}}", "main"));
}

TEST(AnswerTextTest, WrapsResultsAndErrorsForTheShim) {
  // "b" stays ahead of "a": the answer keeps the order in which keys were inserted instead of
  // sorting them.
  EXPECT_EQ(answer_text(Json::array({Json{{"b", 1}, {"a", 2}}})), R"({"ok":[{"b":1,"a":2}]})");
  EXPECT_EQ(answer_text(Json(nullptr)), R"({"ok":null})");
  EXPECT_EQ(answer_text(Error{"Nie udało się odczytać pliku: x"}),
            R"({"error":"Nie udało się odczytać pliku: x"})");
}

TEST(AnswerTextTest, InvalidUtf8IsReplacedInsteadOfLosingTheAnswer) {
  // The byte FF cannot occur in UTF-8; EF BF BD is the replacement character U+FFFD.
  EXPECT_EQ(answer_text(Error{"bad \xff byte"}), "{\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace kelvo::gtk
