#include "core/transfer/exchange_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/transfer/text_files.h"

namespace kelvo {

namespace {

using nlohmann::json;

// The file's text, read a part at a time as the parser asks for it. A read that fails ends the
// text early; the failure is kept for the verdict.
class FileText {
 public:
  explicit FileText(std::filesystem::path source) : source_(std::move(source)) { load(); }

  bool exhausted() const { return at_ == part_.size(); }
  const std::string& part() const { return part_; }
  const std::optional<std::string>& failure() const { return failure_; }

  char current() const { return part_[at_]; }
  void advance() {
    if (++at_ == part_.size()) load();
  }

 private:
  void load() {
    at_ = 0;
    part_.clear();
    while (part_.empty() && !end_) {
      auto part = read_text_file_part(source_, next_, kExchangeReadBytes);
      if (!part) {
        failure_ = part.error();
        end_ = true;
        return;
      }
      part_ = std::move(part.value().text);
      next_ = part.value().next;
      end_ = part.value().end;
    }
  }

  std::filesystem::path source_;
  std::string part_;
  std::size_t at_ = 0;
  std::uint64_t next_ = 0;
  bool end_ = false;
  std::optional<std::string> failure_;
};

// The parser's input: an iterator over FileText; the default one is the end.
class FileTextIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  FileTextIterator() = default;
  explicit FileTextIterator(FileText& text) : text_(&text) {}

  char operator*() const { return text_->current(); }
  FileTextIterator& operator++() {
    text_->advance();
    return *this;
  }
  bool operator==(const FileTextIterator& other) const { return done() == other.done(); }

 private:
  bool done() const { return text_ == nullptr || text_->exhausted(); }

  FileText* text_ = nullptr;
};

constexpr std::int64_t kLargestSafeInteger = (std::int64_t{1} << 53) - 1;

// A scalar value of the document, as the SAX events give it.
struct Scalar {
  enum class Kind { null, boolean, number, text };
  explicit Scalar(Kind of) : kind(of) {}

  Kind kind;
  std::string* text = nullptr;          // for text
  std::optional<std::int64_t> integer;  // for a number that is a safe integer
  bool equals_one = false;              // for a number
};

Scalar number(double value) {
  Scalar scalar(Scalar::Kind::number);
  scalar.equals_one = value == 1.0;
  if (std::isfinite(value) && std::trunc(value) == value &&
      std::fabs(value) <= static_cast<double>(kLargestSafeInteger)) {
    scalar.integer = static_cast<std::int64_t>(value);
  }
  return scalar;
}

Scalar number(std::int64_t value) {
  Scalar scalar(Scalar::Kind::number);
  scalar.equals_one = value == 1;
  if (value >= -kLargestSafeInteger && value <= kLargestSafeInteger) scalar.integer = value;
  return scalar;
}

Scalar number(std::uint64_t value) {
  Scalar scalar(Scalar::Kind::number);
  scalar.equals_one = value == 1;
  if (value <= static_cast<std::uint64_t>(kLargestSafeInteger)) {
    scalar.integer = static_cast<std::int64_t>(value);
  }
  return scalar;
}

RecordField field_of(const Scalar& value) {
  RecordField field;
  using Kind = RecordField::Kind;
  switch (value.kind) {
    case Scalar::Kind::null:
      field.kind = Kind::null;
      break;
    case Scalar::Kind::text:
      field.kind = Kind::text;
      field.text = std::move(*value.text);
      break;
    case Scalar::Kind::number:
      field.kind = value.integer ? Kind::safe_integer : Kind::other;
      field.integer = value.integer.value_or(0);
      break;
    case Scalar::Kind::boolean:
      field.kind = Kind::other;
      break;
  }
  return field;
}

template <std::size_t N>
std::optional<std::size_t> field_index(const std::string_view (&names)[N], std::string_view key) {
  const auto found = std::find(std::begin(names), std::end(names), key);
  if (found == std::end(names)) return std::nullopt;
  return static_cast<std::size_t>(found - std::begin(names));
}

enum class ArrayMember { notes, tombstones };
enum class Seen { no, array, other };

// Follows the document's frame (the root object, its members, the two arrays and their elements)
// and hands each element on once its object ends. A value the frame does not look into (a nested
// object or array anywhere else) is skipped by counting its depth.
class FrameReader {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  FrameReader(std::string_view latest, ExchangeRecordSink& sink) : latest_(latest), sink_(sink) {}

  // The verdict once the parser is through: the failure that stopped it, else the document's.
  Result<void> verdict(bool parsed, const FileText& text) const {
    if (text.failure()) return Error{*text.failure()};
    if (failure_) return Error{*failure_};
    if (!parsed) return Error{"the JSON parser stopped without saying why"};
    if (!root_is_object_ || !app_is_kelvo_ || !schema_is_one_) {
      return Error{std::string(kUnsupportedExchangeFile)};
    }
    if (seen_[0] != Seen::array || seen_[1] != Seen::array) {
      return Error{std::string(kDamagedExchangeFile)};
    }
    return {};
  }

  bool null() { return scalar(Scalar(Scalar::Kind::null)); }
  bool boolean(bool) { return scalar(Scalar(Scalar::Kind::boolean)); }
  bool number_integer(number_integer_t value) { return scalar(number(value)); }
  bool number_unsigned(number_unsigned_t value) { return scalar(number(value)); }
  bool number_float(number_float_t value, const string_t&) { return scalar(number(value)); }
  bool string(string_t& value) {
    Scalar text(Scalar::Kind::text);
    text.text = &value;
    return scalar(text);
  }
  bool binary(binary_t&) { return scalar(Scalar(Scalar::Kind::boolean)); }  // JSON text has none

  bool key(string_t& key) {
    if (skipped_ > 0) return true;
    if (place_ == Place::root_members) {
      key_ = std::move(key);
    } else if (place_ == Place::element) {
      field_ = element_is_note_ ? field_index(kNoteFieldNames, key)
                                : field_index(kTombstoneFieldNames, key);
    }
    return true;
  }

  bool start_object(std::size_t) {
    if (skipped_ > 0) {
      ++skipped_;
      return true;
    }
    switch (place_) {
      case Place::root:
        root_is_object_ = true;
        place_ = Place::root_members;
        return true;
      case Place::array:
        place_ = Place::element;
        field_.reset();
        if (element_is_note_) {
          note_.emplace();
        } else {
          tombstone_.emplace();
        }
        return true;
      default:
        return start_skipped();
    }
  }

  bool start_array(std::size_t) {
    if (skipped_ > 0) {
      ++skipped_;
      return true;
    }
    if (place_ == Place::root_members && (key_ == "notes" || key_ == "tombstones")) {
      const bool notes = key_ == "notes";
      if (!see(notes ? ArrayMember::notes : ArrayMember::tombstones, Seen::array)) return false;
      element_is_note_ = notes;
      place_ = Place::array;
      return true;
    }
    return start_skipped();
  }

  bool end_object() {
    if (skipped_ > 0) return end_skipped();
    if (place_ == Place::element) {
      place_ = Place::array;
      return hand_on_element();
    }
    place_ = Place::after_root;  // the root object
    return true;
  }

  bool end_array() {
    if (skipped_ > 0) return end_skipped();
    place_ = Place::root_members;  // the end of `notes` or `tombstones`
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error) {
    failure_ = error.what();
    return false;
  }

 private:
  enum class Place { root, root_members, array, element, after_root };

  bool scalar(const Scalar& value) {
    if (skipped_ > 0) return true;
    switch (place_) {
      case Place::root:
        place_ = Place::after_root;
        return true;
      case Place::root_members:
        return root_member(value);
      case Place::array:
        return hand_on_element();  // an element that is no object
      case Place::element:
        if (field_) {
          RecordField field = field_of(value);
          if (element_is_note_) {
            (*note_)[*field_] = std::move(field);
          } else {
            (*tombstone_)[*field_] = std::move(field);
          }
        }
        return true;
      case Place::after_root:
        return true;
    }
    return true;
  }

  bool root_member(const Scalar& value) {
    if (key_ == "app") {
      app_is_kelvo_ = value.kind == Scalar::Kind::text && *value.text == "Kelvo";
    } else if (key_ == "schemaVersion") {
      schema_is_one_ = value.kind == Scalar::Kind::number && value.equals_one;
    } else if (key_ == "notes") {
      return see(ArrayMember::notes, Seen::other);
    } else if (key_ == "tombstones") {
      return see(ArrayMember::tombstones, Seen::other);
    }
    return true;
  }

  // A container the frame does not look into: a member's value (the last of its name counts, so
  // `app` or `schemaVersion` holding one is not what a file of ours holds), an element that is no
  // object, or a member of an element.
  bool start_skipped() {
    skipped_ = 1;
    if (place_ == Place::root_members) return root_member(Scalar(Scalar::Kind::boolean));
    if (place_ == Place::element && field_) {
      RecordField other;
      other.kind = RecordField::Kind::other;
      if (element_is_note_) {
        (*note_)[*field_] = std::move(other);
      } else {
        (*tombstone_)[*field_] = std::move(other);
      }
    }
    return true;
  }

  bool end_skipped() {
    if (--skipped_ > 0 || place_ != Place::array) return true;
    return hand_on_element();  // the element that is no object ends
  }

  bool see(ArrayMember member, Seen kind) {
    Seen& seen = seen_[member == ArrayMember::notes ? 0 : 1];
    if (seen != Seen::no) {
      failure_ = std::string(kDamagedExchangeFile);
      return false;
    }
    seen = kind;
    return true;
  }

  // Hands on the element just read: the one in note_ or tombstone_, or, when that is empty, an
  // element that is no object.
  bool hand_on_element() {
    Result<void> taken =
        element_is_note_
            ? sink_.note(check_note(std::exchange(note_, std::nullopt), latest_))
            : sink_.tombstone(check_tombstone(std::exchange(tombstone_, std::nullopt), latest_));
    if (!taken) {
      failure_ = taken.error();
      return false;
    }
    return true;
  }

  std::string_view latest_;
  ExchangeRecordSink& sink_;
  Place place_ = Place::root;
  std::size_t skipped_ = 0;  // depth inside a skipped container; 0 outside one
  std::string key_;          // the root member being read
  bool root_is_object_ = false;
  bool app_is_kelvo_ = false;
  bool schema_is_one_ = false;
  Seen seen_[2] = {Seen::no, Seen::no};  // notes, tombstones
  bool element_is_note_ = false;         // which array the elements are of
  std::optional<std::size_t> field_;     // the element's member being read, if one of its fields
  NoteFields note_;
  TombstoneFields tombstone_;
  std::optional<std::string> failure_;
};

// nlohmann's lexer would skip a byte-order mark; a file of ours never starts with one, and
// JSON.parse refuses it, so the reader does too.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kByteOrderMarkError[] =
    "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing "
    "value - a byte-order mark starts the text";

}  // namespace

Result<void> read_exchange_file(const std::filesystem::path& source, std::string_view latest,
                                ExchangeRecordSink& sink) {
  FileText text(source);
  if (text.part().starts_with(kByteOrderMark)) return Error{kByteOrderMarkError};
  FrameReader reader(latest, sink);
  const bool parsed = json::sax_parse(FileTextIterator(text), FileTextIterator(), &reader);
  return reader.verdict(parsed, text);
}

}  // namespace kelvo
