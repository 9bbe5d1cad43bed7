#include "settings/yaml_settings.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"
#include "util/error_text.h"

namespace loom {
namespace {

bool IsOneOf(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (text == word) return true;
  }
  return false;
}

// Unquoted scalars carry the core schema's meaning: null has no value and the
// boolean spellings read as "true" and "false". Quoted text stays as written.
std::optional<std::string> ScalarValue(const std::string& tag, const std::string& text) {
  if (tag == "?") {
    if (IsOneOf(text, {"~", "null", "Null", "NULL", ""})) return std::nullopt;
    if (IsOneOf(text, {"true", "True", "TRUE"})) return "true";
    if (IsOneOf(text, {"false", "False", "FALSE"})) return "false";
  }
  return text;
}

// Thrown from an event to stop the library's parser, which gives its handler
// no other way to refuse; the reason stays with the handler.
struct Refused {};

using Entry = std::pair<std::string, std::string>;

// What an anchored node gives wherever an alias repeats it.
struct Anchored {
  enum class Kind { kNull, kScalar, kSequence, kMap };
  Kind kind = Kind::kNull;
  bool complete = true;        // false while the anchored mapping is still being read
  std::string tag;             // scalars
  std::string text;            // scalars
  std::vector<Entry> entries;  // mappings: keys relative to the mapping
};

// Flattens the parser's events into keys as they come, without building the
// node tree. An alias repeats what its anchor gave, so the work grows with the
// values written out, and both that and the nesting are bounded; an alias
// inside the mapping it names is refused instead of expanding forever.
class FlatBuilder : public YAML::EventHandler {
 public:
  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    mark_ = mark;
    if (anchor != YAML::NullAnchor) Record(anchor, Anchored{});
    if (frames_.empty()) return;  // an empty document: no settings
    Done(std::nullopt);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& value) override {
    mark_ = mark;
    if (anchor != YAML::NullAnchor) {
      Charge(tag.size() + value.size());
      Record(anchor, Anchored{Anchored::Kind::kScalar, true, tag, value, {}});
    }
    Scalar(tag, value);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    mark_ = mark;
    auto found = anchors_.find(anchor);
    if (found == anchors_.end()) return Done(std::nullopt);
    const Anchored& target = found->second;
    if (target.kind == Anchored::Kind::kScalar) {
      CountAliasValues(1);
      return Scalar(target.tag, target.text);
    }
    if (target.kind == Anchored::Kind::kMap && Slot() == Where::kValue && Wanted()) {
      if (!target.complete) Refuse("alias refers to a mapping that contains it");
      CountAliasValues(target.entries.size());
      std::string prefix = prefix_ + *frames_.back().key + ".";
      for (const Entry& entry : target.entries) Put(prefix + entry.first, entry.second);
    }
    if (frames_.empty()) root_line_ = mark.line + 1;
    Done(std::nullopt);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    mark_ = mark;
    // Sequences give no settings, so an alias of one gives nothing either.
    if (anchor != YAML::NullAnchor) Record(anchor, Anchored{Anchored::Kind::kSequence, true, "", "", {}});
    Open(false, YAML::NullAnchor);
  }

  void OnSequenceEnd() override { Close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    mark_ = mark;
    if (anchor != YAML::NullAnchor) Record(anchor, Anchored{Anchored::Kind::kMap, false, "", "", {}});
    Open(true, anchor);
  }

  void OnMapEnd() override { Close(); }

  /// Why the builder stopped the parser.
  const std::string& reason() const { return reason_; }
  /// The line of the event that was refused.
  size_t reason_line() const { return mark_.line + 1; }
  /// The line of a document that is not a mapping, 0 when it is one or empty.
  size_t root_line() const { return root_line_; }

  /// The keys read.
  SettingsMap Take() && {
    SettingsMap out;
    for (Entry& entry : entries_) out.insert_or_assign(std::move(entry.first), std::move(entry.second));
    return out;
  }

 private:
  enum class Where { kRoot, kKey, kValue, kItem };

  struct Frame {
    bool map;
    YAML::anchor_t anchor;
    size_t prefix_size;  // prefix_ inside this collection
    size_t first_entry;  // entries_ when it opened
    bool part;           // its entries belong to the enclosing mapping's (or it is the document)
    bool wanted;         // its entries end up in the settings or in an anchor
    bool expect_key = true;
    std::optional<std::string> key;  // the folded key of the value to come, none when unusable
  };

  // Where the next node goes.
  Where Slot() const {
    if (frames_.empty()) return Where::kRoot;
    if (!frames_.back().map) return Where::kItem;
    return frames_.back().expect_key ? Where::kKey : Where::kValue;
  }

  // True when a value at the current slot counts: it is under a usable key of
  // a mapping whose entries someone reads.
  bool Wanted() const { return frames_.back().wanted && frames_.back().key.has_value(); }

  // A node has ended in the current collection; `key` is its text when it can
  // serve as a key.
  void Done(std::optional<std::string> key) {
    if (frames_.empty() || !frames_.back().map) return;
    Frame& top = frames_.back();
    if (top.expect_key) {
      top.key = std::move(key);
    } else {
      top.key.reset();
    }
    top.expect_key = !top.expect_key;
  }

  void Scalar(const std::string& tag, const std::string& text) {
    switch (Slot()) {
      case Where::kRoot:
        root_line_ = mark_.line + 1;
        return;
      case Where::kKey:
        return Done(FoldSettingsKey(text));
      case Where::kValue:
        if (Wanted()) {
          if (auto value = ScalarValue(tag, text)) Put(prefix_ + *frames_.back().key, *value);
        }
        return Done(std::nullopt);
      case Where::kItem:
        return;
    }
  }

  void Open(bool map, YAML::anchor_t anchor) {
    if (frames_.size() >= kSettingsMaxDepth) Refuse(SettingsDepthReason());
    Where slot = Slot();
    bool part = slot == Where::kRoot;
    bool wanted = part || anchor != YAML::NullAnchor;
    if (slot == Where::kRoot) {
      if (!map) root_line_ = mark_.line + 1;
    } else if (map && slot == Where::kValue && frames_.back().key) {
      part = true;
      wanted = wanted || frames_.back().wanted;
      prefix_ += *frames_.back().key;
      prefix_ += '.';
    }
    frames_.push_back(
        {map, anchor, prefix_.size(), entries_.size(), part, wanted && map, true, std::nullopt});
  }

  void Close() {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (frame.anchor != YAML::NullAnchor) {
      Anchored& anchored = anchors_[frame.anchor];
      for (size_t i = frame.first_entry; i < entries_.size(); ++i) {
        std::string key = entries_[i].first.substr(frame.prefix_size);
        Charge(key.size() + entries_[i].second.size());
        anchored.entries.emplace_back(std::move(key), entries_[i].second);
      }
      anchored.complete = true;
    }
    // A mapping under a key that is no text, or inside a sequence, gives no
    // settings; it was read only for an anchor it holds.
    if (!frame.part) entries_.resize(frame.first_entry);
    prefix_.resize(frames_.empty() ? 0 : frames_.back().prefix_size);
    Done(std::nullopt);
  }

  void Record(YAML::anchor_t anchor, Anchored anchored) { anchors_[anchor] = std::move(anchored); }

  void Put(std::string key, std::string value) {
    Charge(key.size() + value.size());
    entries_.emplace_back(std::move(key), std::move(value));
  }

  void Charge(size_t bytes) {
    auto charged = budget_.Charge(bytes);
    if (!charged) Refuse(charged.error().message);
  }

  void CountAliasValues(size_t values) {
    alias_values_ += values;
    if (alias_values_ > kSettingsMaxAliasValues) Refuse(SettingsAliasReason());
  }

  [[noreturn]] void Refuse(std::string reason) {
    reason_ = std::move(reason);
    throw Refused{};
  }

  std::vector<Frame> frames_;
  std::string prefix_;
  std::vector<Entry> entries_;
  std::unordered_map<YAML::anchor_t, Anchored> anchors_;
  size_t alias_values_ = 0;
  SettingsCollector budget_;  // counts the text held, in entries and anchors alike
  YAML::Mark mark_;
  size_t root_line_ = 0;
  std::string reason_;
};

}  // namespace

Expected<SettingsMap> ParseYamlSettings(std::string_view text) {
  FlatBuilder builder;
  try {
    std::istringstream stream{std::string(text)};
    YAML::Parser parser(stream);
    parser.HandleNextDocument(builder);
  } catch (const Refused&) {
    return Unexpected(SettingsLineError("yaml", builder.reason_line(), builder.reason()));
  } catch (const YAML::Exception& e) {
    if (e.mark.is_null()) return Unexpected("yaml: " + e.msg);
    return Unexpected("yaml: line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
  } catch (...) {
    // Anything else the library throws carries no message meant for a user.
    return Unexpected("yaml: " + UnexpectedFailureText(std::current_exception()));
  }
  if (builder.root_line() != 0) {
    return Unexpected(
        SettingsLineError("yaml", builder.root_line(), "settings must be a mapping of keys to values"));
  }
  return std::move(builder).Take();
}

}  // namespace loom
