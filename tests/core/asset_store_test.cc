// AssetStore lookup: the fallback order, percent-decoding, MIME types and the miss without an
// entry document; plus the page embedded at build time.
#include "core/app/asset_store.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// Views the characters without copying them, so the text must outlive the store; the callers here
// pass string literals.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Has static storage, so spans over it stay valid after sample_store returns.
const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};

// Keys begin with a slash and are stored decoded: "/assets/a b.js" has a real space, while the
// request for it says "%20". Without the entry, "/docs/index.html" is still there and must not
// stand in for it.
AssetStore sample_store(bool with_entry = true) {
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files = {
      {"/assets/index-abc.css", bytes("css")},
      {"/assets/index-abc.js", bytes("js")},
      {"/assets/kelvo-logo-small-abc.png", kPng},
      {"/assets/a b.js", bytes("spaced")},
      {"/about.html", bytes("about")},
      {"/docs/index.html", bytes("docs")},
      {"/picture", kPng},
  };
  if (with_entry) files["/index.html"] = bytes("entry");
  return AssetStore(std::move(files));
}

std::string text(const Asset& asset) {
  return std::string(reinterpret_cast<const char*>(asset.bytes.data()), asset.bytes.size());
}

// body is the expected beginning of the content, not all of it.
struct Lookup {
  friend void PrintTo(const Lookup& c, std::ostream* os) { *os << c.path; }
  const char* path;
  const char* body;
  const char* mime;
};

class AssetLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(AssetLookup, FindsTheFileOrFallsBackToTheEntry) {
  // The store is a temporary that is gone after this statement, so the checks below read an asset
  // that has outlived it.
  auto asset = sample_store().lookup(GetParam().path);
  ASSERT_TRUE(asset.ok()) << asset.error();
  // A prefix is compared because kPng ends in a zero byte, which a C string in body cannot
  // express.
  EXPECT_TRUE(text(asset.value()).starts_with(GetParam().body)) << text(asset.value());
  EXPECT_EQ(asset.value().mime, GetParam().mime);
}

// "/about" finds about.html and "/docs" finds docs/index.html. "/picture" has no extension, so its
// type cannot come from its name. A path below a file and the incomplete escape in "/100%" both
// get the entry instead of an error.
INSTANTIATE_TEST_SUITE_P(
    , AssetLookup,
    ::testing::Values(Lookup{"/", "entry", "text/html"}, Lookup{"", "entry", "text/html"},
                      Lookup{"/index.html", "entry", "text/html"},
                      Lookup{"/assets/index-abc.css", "css", "text/css"},
                      Lookup{"/assets/index-abc.css/", "css", "text/css"},
                      Lookup{"/assets/index-abc.js", "js", "text/javascript"},
                      Lookup{"/assets/kelvo-logo-small-abc.png", "\x89PNG", "image/png"},
                      Lookup{"/assets/a%20b.js", "spaced", "text/javascript"},
                      Lookup{"/about", "about", "text/html"}, Lookup{"/docs", "docs", "text/html"},
                      Lookup{"/picture", "\x89PNG", "image/png"},
                      Lookup{"/projekty/7/szczegoly", "entry", "text/html"},
                      Lookup{"/assets/index-abc.css/deeper", "entry", "text/html"},
                      Lookup{"/100%", "entry", "text/html"}));

// The error shows the path as it was looked up: "/no/such%20file/" loses its outer slashes and is
// decoded to "no/such file", and "/" has become "index.html".
TEST(AssetLookupMiss, OnlyAStoreWithoutEntryAnswersNotFound) {
  const AssetStore store = sample_store(false);
  EXPECT_EQ(store.lookup("/no/such%20file/").error(), "asset not found: no/such file");
  EXPECT_EQ(store.lookup("/").error(), "asset not found: index.html");
  EXPECT_TRUE(store.lookup("/about").ok());
}

TEST(EmbeddedPage, ServesTheBuiltEntryDocumentAndItsFiles) {
  const AssetStore store = AssetStore::embedded();
  auto entry = store.lookup("/");
  ASSERT_TRUE(entry.ok());
  const std::string html = text(entry.value());
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  // Every script and style sheet the entry names is served under its own type, not as the entry.
  for (const char* attribute : {"src=\"", "href=\""}) {
    // Searching again from at + 1 visits each occurrence of the attribute in turn.
    for (auto at = html.find(attribute); at != std::string::npos;
         at = html.find(attribute, at + 1)) {
      const auto start = at + std::string_view(attribute).size();
      // The value runs from just after the opening quote to the next quote: for src="/assets/a.js"
      // start is 5 past at and the key is /assets/a.js.
      const std::string key = html.substr(start, html.find('"', start) - start);
      if (!key.starts_with("/assets/")) continue;
      auto asset = store.lookup(key);
      ASSERT_TRUE(asset.ok()) << key;
      // A missing file would fall back to the entry and still be ok(), so only the type shows that
      // the file itself was served.
      EXPECT_NE(asset.value().mime, "text/html") << key;
    }
  }
}

}  // namespace
}  // namespace kelvo
