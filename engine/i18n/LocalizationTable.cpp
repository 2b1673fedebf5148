/*
 * Turns a JSON document of languages and terms into one immutable, compact table and answers text
 * lookups from it. A streaming reader fills the table as the parser walks the document, and a
 * closing step checks the language list and hands the table over or gives a reason. A load swaps
 * the finished table in only on success, so a failed one leaves the old texts in place. A preload
 * runs the same parse on a worker; the load that wants it either waits for that worker or does the
 * work itself. A lookup goes from language name to language index, from there to a small code
 * number, and then to the term's run of texts.
 */
#include "engine/i18n/LocalizationTable.h"

#include <fmt/format.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/i18n/RtlText.h"
#include "engine/storage/FileSystem.h"

namespace engine {

// For {"a": {"en": "Next", "de": "Weiter"}, "b": {"en": "Back"}} the buffer holds
// "NextWeiterBack". The items are {0, 0, 4}, {1, 4, 6} and {0, 10, 4} as code, offset and size;
// "a" has the range {0, 2} and "b" the range {2, 1}.
struct LocalizationTable::Data {
  // Together with std::equal_to<> this lets `terms` be searched by a string_view without building
  // a std::string for each lookup.
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Text {
    std::uint32_t code;  // index into `codes`
    std::uint32_t offset;
    std::uint32_t size;
  };
  struct Range {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };

  std::vector<LanguageInfo> languages;
  // Runs parallel to `languages`: position i in both belongs to the same language. GetTranslation
  // relies on this when it turns a language pointer into an index.
  std::vector<std::uint32_t> languageCodes;  // each language's index into `codes`
  std::vector<std::string> codes;
  std::string texts;        // every text back to back
  std::vector<Text> items;  // a term's texts are one run of these
  std::unordered_map<std::string, Range, StringHash, std::equal_to<>> terms;

  // Scans only the term's own run, which holds at most one text per code. Null covers both an
  // unknown term and a term without a text for this code.
  const Text* Find(std::string_view term, std::uint32_t code) const {
    const auto row = terms.find(term);
    if (row == terms.end()) return nullptr;
    for (std::uint32_t i = row->second.first; i < row->second.first + row->second.count; ++i)
      if (items[i].code == code) return &items[i];
    return nullptr;
  }
  // The view points into `texts`, so it lasts only as long as this Data does; GetTranslation
  // copies out of it before returning.
  std::string_view TextOf(const Text& text) const { return std::string_view(texts).substr(text.offset, text.size); }
};

namespace {

using Data = LocalizationTable::Data;

// Reads the document as the parser walks it: no tree is built, each text goes straight into the
// table's buffer. The JSON itself is checked whole; the table's own rules are checked as they
// come and reported after the parse, the languages' before the terms'.
class TableReader {
 public:
  using Json = nlohmann::json;

  // Half the document's size is a first guess at the room the texts need, to save regrowing the
  // buffer; a larger total still fits, as the string grows.
  explicit TableReader(std::size_t size) { _data->texts.reserve(size / 2); }

  bool null() { return Scalar(Value::Other); }
  bool boolean(bool value) { return Scalar(value ? Value::True : Value::False); }
  bool number_integer(Json::number_integer_t) { return Scalar(Value::Other); }
  bool number_unsigned(Json::number_unsigned_t) { return Scalar(Value::Other); }
  bool number_float(Json::number_float_t, const std::string&) { return Scalar(Value::Other); }
  bool binary(Json::binary_t&) { return Scalar(Value::Other); }
  bool string(std::string& value) { return Scalar(Value::String, &value); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // Returning false makes the parser stop and report failure, which Parse turns into its error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Remembers the name until its value arrives, in the slot that belongs to the current depth.
  // Names inside skipped parts are dropped, so they can't overwrite the term or code being read.
  bool key(std::string& name) {
    switch (Where()) {
      case In::Root: _topKey = std::move(name); break;
      case In::Language: _languageKey = std::move(name); break;
      case In::Terms: _term = std::move(name); break;
      // The id is taken before the name is moved away; the name itself is kept only for error
      // messages.
      case In::Term: _code = CodeId(name); _codeName = std::move(name); break;
      default: break;
    }
    return true;
  }

  // Call it once, after a successful parse: it moves the languages and the table out of the
  // reader. The checks run before any move, because their messages still need the names.
  std::shared_ptr<const Data> Finish(std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<const Data> {
      if (error) *error = std::move(why);
      return nullptr;
    };
    if (!_rootIsObject) return fail("not a JSON object");
    if (!_languagesIsList) return fail("no \"languages\" list");
    if (!_termsIsObject) return fail("no \"terms\" object");
    for (std::size_t i = 0; i < _languages.size(); ++i) {
      const Language& entry = _languages[i];
      if (!entry.valid || !entry.name || !entry.code) return fail("a language without a name or a code");
      if (entry.rtl == Value::Other) return fail(fmt::format("language \"{}\" has an rtl that is not true or false", *entry.name));
      // Compares with the earlier entries only, so the second of a pair is the one reported.
      // Sharing either the name or the code is enough to fail.
      for (std::size_t k = 0; k < i; ++k)
        if (*_languages[k].name == *entry.name || *_languages[k].code == *entry.code)
          return fail(fmt::format("language \"{}\" ({}) is listed twice", *entry.name, *entry.code));
    }
    if (_termError) return fail(std::move(*_termError));
    for (Language& entry : _languages) {
      // A code no term used gets its id here. That is why `codes` is sized only after this loop,
      // when the ids are complete and run from 0 without gaps.
      _data->languageCodes.push_back(CodeId(*entry.code));
      _data->languages.push_back({std::move(*entry.name), std::move(*entry.code), entry.rtl == Value::True});
    }
    _data->codes.resize(_codeIds.size());
    for (auto& [code, id] : _codeIds) _data->codes[id] = code;
    return std::move(_data);
  }

 private:
  // The kind of container the parser is in. Skipped stands for one whose content has no meaning
  // here; whatever is nested in it is skipped as well.
  enum class In { Top, Root, Languages, Language, Terms, Term, Skipped };
  enum class Value { None, String, True, False, Other };
  struct Language {
    bool valid = true;  // an object
    std::optional<std::string> name, code;
    // None means the key was absent and counts as left to right; Other means it was given with
    // something that is not a boolean, which Finish rejects.
    Value rtl = Value::None;
  };

  In Where() const { return _stack.empty() ? In::Top : _stack.back(); }

  // A value that is not a container, at the place the parser stands.
  bool Scalar(Value kind, std::string* text = nullptr) {
    switch (Where()) {
      case In::Top: _rootIsObject = false; break;
      case In::Root: TopLevelValue(false, false); break;
      // A list entry that is not an object is still recorded, marked invalid, so that Finish can
      // refuse the document instead of losing the entry silently.
      case In::Languages: _languages.push_back({false, {}, {}, Value::None}); break;
      case In::Language: LanguageField(kind, text); break;
      case In::Terms: TermError(fmt::format("term \"{}\" is not an object", _term)); break;
      case In::Term:
        if (kind == Value::String) {
          AddText(*text);
        } else {
          TermError(fmt::format("term \"{}\" has a text for {} that is not text", _term, _codeName));
        }
        break;
      default: break;
    }
    return true;
  }

  // Pushes exactly one entry for each container, skipped ones included, so that the pop in Close
  // always matches.
  bool Open(bool object) {
    In next = In::Skipped;
    switch (Where()) {
      case In::Top:
        _rootIsObject = object;
        next = object ? In::Root : In::Skipped;
        break;
      case In::Root:
        next = TopLevelValue(object, !object);
        break;
      case In::Languages:
        _languages.push_back({object, {}, {}, Value::None});
        next = object ? In::Language : In::Skipped;
        break;
      case In::Language:
        LanguageField(Value::Other, nullptr);
        break;
      case In::Terms:
        if (object) {
          // The term's texts will be appended from here on, which is what makes them one
          // contiguous run.
          _termFirst = static_cast<std::uint32_t>(_data->items.size());
          next = In::Term;
        } else {
          TermError(fmt::format("term \"{}\" is not an object", _term));
        }
        break;
      case In::Term:
        TermError(fmt::format("term \"{}\" has a text for {} that is not text", _term, _codeName));
        break;
      default: break;
    }
    _stack.push_back(next);
    return true;
  }

  // Leaving a term files its run under its name. An empty object gives a range of count 0: HasTerm
  // then finds the term, but no language has a text for it. A repeated term replaces the earlier
  // range, whose items stay behind unreferenced.
  bool Close() {
    if (Where() == In::Term) {
      const auto count = static_cast<std::uint32_t>(_data->items.size()) - _termFirst;
      _data->terms.insert_or_assign(std::move(_term), Data::Range{_termFirst, count});
      _term.clear();
    }
    _stack.pop_back();
    return true;
  }

  // A member of the top object: "languages" and "terms" start afresh each time they are given.
  In TopLevelValue(bool object, bool list) {
    if (_topKey == "languages") {
      _languagesIsList = list;
      _languages.clear();
      return list ? In::Languages : In::Skipped;
    }
    if (_topKey == "terms") {
      _termsIsObject = object;
      _data->terms.clear();
      _termError.reset();
      return object ? In::Terms : In::Skipped;
    }
    return In::Skipped;
  }

  // The last value given for a field wins, even a wrong one: a name followed by a null name is
  // empty again, and Finish refuses the language.
  void LanguageField(Value kind, std::string* text) {
    Language& entry = _languages.back();
    if (_languageKey == "name" || _languageKey == "code") {
      std::optional<std::string>& field = _languageKey == "name" ? entry.name : entry.code;
      if (kind == Value::String) {
        field = std::move(*text);
      } else {
        field.reset();
      }
    } else if (_languageKey == "rtl") {
      entry.rtl = kind == Value::True || kind == Value::False ? kind : Value::Other;
    }
  }

  // A code repeated within the term overwrites its item, so the run keeps one text per code. The
  // earlier text's bytes stay in the buffer with nothing pointing at them.
  void AddText(const std::string& text) {
    Data::Text added{_code, static_cast<std::uint32_t>(_data->texts.size()), static_cast<std::uint32_t>(text.size())};
    _data->texts += text;
    for (std::size_t i = _termFirst; i < _data->items.size(); ++i) {
      if (_data->items[i].code == _code) {
        _data->items[i] = added;
        return;
      }
    }
    _data->items.push_back(added);
  }

  // Keeps the first problem only. Parsing goes on, as a language problem found later is reported
  // ahead of this one and a second "terms" member clears it.
  void TermError(std::string why) {
    if (!_termError) _termError = std::move(why);
  }

  // Numbers the codes in order of first appearance. The new id is the map's size before the
  // insertion; a known code keeps its id.
  std::uint32_t CodeId(const std::string& code) {
    auto [it, fresh] = _codeIds.try_emplace(code, static_cast<std::uint32_t>(_codeIds.size()));
    return it->second;
  }

  std::shared_ptr<Data> _data = std::make_shared<Data>();
  std::vector<In> _stack;
  bool _rootIsObject = true;
  bool _languagesIsList = false;
  bool _termsIsObject = false;
  std::string _topKey, _languageKey, _term, _codeName;
  std::uint32_t _code = 0;
  std::uint32_t _termFirst = 0;
  std::vector<Language> _languages;
  std::optional<std::string> _termError;
  std::unordered_map<std::string, std::uint32_t> _codeIds;
};

// Also keeps the offsets and sizes of a table read from a file well within 32 bits.
constexpr std::size_t kMaxTableBytes = 64u << 20;

// Gives Languages something to refer to while no table is loaded. It is never freed, so the
// reference stays good during shutdown too.
const std::vector<LanguageInfo>& NoLanguages() {
  static const auto* none = new std::vector<LanguageInfo>();
  return *none;
}

}  // namespace

// A parse started on a worker. Whoever comes first runs it: the worker, or the main thread
// when the table is needed before a worker took the job.
struct LocalizationTable::Preload {
  enum class Stage { Pending, Running, Done };

  std::string key;
  std::filesystem::path file;
  std::mutex mutex;
  std::condition_variable done;
  Stage stage = Stage::Pending;
  std::shared_ptr<const Data> result;
  std::string error;

  // The lock covers only the claim and the hand-over, not the reading and parsing between them. Of
  // two callers, one moves the stage from Pending to Running and does the work; the other returns
  // at once, possibly before there is a result.
  void TryRun() {
    {
      std::lock_guard lock(mutex);
      if (stage != Stage::Pending) return;
      stage = Stage::Running;
    }
    std::shared_ptr<const Data> parsed;
    std::string why;
    auto text = FileSystem::ReadText(file, kMaxTableBytes);
    if (!text) {
      why = text.error;
    } else {
      parsed = LocalizationTable::Parse(*text, &why);
    }
    {
      std::lock_guard lock(mutex);
      result = std::move(parsed);
      error = std::move(why);
      stage = Stage::Done;
    }
    done.notify_all();
  }

  // Runs the job here if it is still pending; otherwise blocks until the worker is done. Once it
  // returns, nothing writes the result or the error any more, so the caller reads them without the
  // lock.
  void Wait() {
    TryRun();
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return stage == Stage::Done; });
  }
};

std::shared_ptr<const Data> LocalizationTable::Parse(std::string_view json, std::string* error) {
  TableReader reader(json.size());
  bool parsed = false;
  try {
    // Besides the reader's own stop, an exception can come out of the parse; both end as the same
    // failure.
    parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  } catch (const std::exception&) {
    parsed = false;
  }
  if (!parsed) {
    if (error) *error = "not a JSON object";
    return nullptr;
  }
  return reader.Finish(error);
}

bool LocalizationTable::LoadFromJson(std::string_view json, std::string* error) {
  auto parsed = Parse(json, error);
  if (!parsed) return false;
  _data = std::move(parsed);
  return true;
}

void LocalizationTable::PreloadAsset(std::string_view key) {
  Engine* engine = Engine::TryCurrent();
  if (!engine || !engine->HasWorkers()) return;
  const AssetCatalogue& catalogue = AssetCatalogue::Default();
  const AssetEntry* entry = catalogue.Find(key);
  if (!entry) return;  // LoadFromAsset says so
  std::string why;
  auto file = AssetCatalogue::ResolveAssetPath(catalogue.Root(), entry->path, &why);
  if (!file) return;
  // Shared with the posted job, so the job stays valid if this table is destroyed or starts
  // another preload first.
  auto preload = std::make_shared<Preload>();
  preload->key = std::string(key);
  preload->file = std::move(*file);
  _preload = preload;
  engine->Workers().Post([preload] { preload->TryRun(); }, {}, engine->TeardownToken());
}

bool LocalizationTable::LoadFromAsset(std::string_view key) {
  std::shared_ptr<const Data> parsed;
  std::string error;
  if (_preload && _preload->key == key) {
    // Taking the preload out of the member uses it up: a later load of the same key reads the file
    // again. A load of another key leaves it waiting.
    const auto preload = std::move(_preload);
    preload->Wait();
    parsed = preload->result;
    error = preload->error;
  } else {
    const AssetCatalogue& catalogue = AssetCatalogue::Default();
    const AssetEntry* entry = catalogue.Find(key);
    if (!entry) {
      Log::Error(fmt::format("LocalizationTable: the table \"{}\" could not be loaded", key));
      return false;
    }
    auto file = AssetCatalogue::ResolveAssetPath(catalogue.Root(), entry->path, &error);
    auto text = file ? FileSystem::ReadText(*file, kMaxTableBytes) : FileResult<std::string>{};
    if (!file || !text) {
      // Without a path the reason is the resolver's; with one it is the reader's.
      Log::Error(fmt::format("LocalizationTable: the table \"{}\" could not be loaded: {}", key,
                             file ? text.error : error));
      return false;
    }
    parsed = Parse(*text, &error);
  }
  if (!parsed) {
    Log::Error(fmt::format("LocalizationTable: the table \"{}\" is not valid: {}", key, error));
    return false;
  }
  _data = std::move(parsed);
  return true;
}

const std::vector<LanguageInfo>& LocalizationTable::Languages() const {
  return _data ? _data->languages : NoLanguages();
}

// The pointer leads into the current table and is good only until the next successful load.
const LanguageInfo* LocalizationTable::FindLanguage(std::string_view name) const {
  for (const auto& language : Languages())
    if (language.name == name) return &language;
  return nullptr;
}

std::size_t LocalizationTable::TermCount() const { return _data ? _data->terms.size() : 0; }

bool LocalizationTable::HasTerm(std::string_view term) const {
  return _data && _data->terms.find(term) != _data->terms.end();
}

bool LocalizationTable::SetCurrentLanguage(std::string_view name) {
  _current = std::string(name);
  return FindLanguage(name) != nullptr;
}

bool LocalizationTable::IsRight2Left() const {
  const LanguageInfo* language = FindLanguage(_current);
  return language && language->rightToLeft;
}

std::optional<std::string> LocalizationTable::GetTranslation(std::string_view term,
                                                             const TranslationOptions& options) const {
  return GetTranslation(term, _current, options);
}

std::optional<std::string> LocalizationTable::GetTranslation(std::string_view term, std::string_view languageName,
                                                             const TranslationOptions& options) const {
  // Comes before the lookups, so an injected failure shows even when no table is loaded.
  if (_injectedFailure) throw std::runtime_error(*_injectedFailure);
  const LanguageInfo* language = FindLanguage(languageName);
  if (!language) return std::nullopt;
  // A language was found, so a table is loaded and the pointer lies inside its list; the
  // difference is the language's index.
  const auto index = static_cast<std::size_t>(language - _data->languages.data());
  const Data::Text* text = _data->Find(term, _data->languageCodes[index]);
  if (!text) return std::nullopt;
  const std::string_view found = _data->TextOf(*text);
  if (options.fixForRtl && language->rightToLeft) return RtlText::FixForLeftToRightRenderer(found);
  return std::string(found);
}

}  // namespace engine
