#include "game/collections/AtlasLocalData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Timers.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "game/catalogue/GameConfig.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/progression/UserInfoManager.h"

namespace game {

namespace {

constexpr const char* kTag = "AtlasLocalData";

bool IsOpenable(ESpecialLevelState state) {
  return state == ESpecialLevelState::PlayedButNotFinish || state == ESpecialLevelState::Play ||
         state == ESpecialLevelState::Lock;
}

// The player record's bought collections, which a lost progress file does not take away.
bool IsBoughtInPlayerRecord(std::string_view id) {
  UserData& data = UserInfoManager::Instance().Data();
  if (!data.HasPurchasedAtlasList()) return false;
  const std::vector<std::string>& bought = data.PurchasedAtlas();
  return std::find(bought.begin(), bought.end(), id) != bought.end();
}

}  // namespace

// --- Records -------------------------------------------------------------------------

AtlasItemPlayerData AtlasItemPlayerData::FromConfig(const AtlasItemConfig& config) {
  AtlasItemPlayerData record;
  record.id = config.id;
  record.atlasLevelPlayerDatas.reserve(static_cast<std::size_t>(std::max(0, config.levelCount)));
  for (int i = 0; i < config.levelCount; ++i) record.atlasLevelPlayerDatas.push_back({i, ESpecialLevelState::Play});
  return record;
}

AtlasLevelPlayerData* AtlasItemPlayerData::GetPlayerLevelData(int index) {
  for (auto& level : atlasLevelPlayerDatas)
    if (level.index == index) return &level;
  return nullptr;
}

const AtlasLevelPlayerData* AtlasItemPlayerData::GetPlayerLevelData(int index) const {
  return const_cast<AtlasItemPlayerData*>(this)->GetPlayerLevelData(index);
}

int AtlasItemPlayerData::GetCanPlayOrFirstLockLevel() const {
  for (std::size_t i = 0; i < atlasLevelPlayerDatas.size(); ++i)
    if (IsOpenable(atlasLevelPlayerDatas[i].atlasLevelState)) return static_cast<int>(i);
  return Count() - 1;
}

// The stored form, spelled once for the writer and the reader: tens of thousands of level
// records are read and written at start-up and on every save, so neither builds a JSON tree.
namespace {

constexpr std::string_view kRecords = "atlasItemPlayerDatas";
constexpr std::string_view kId = "id";
constexpr std::string_view kUnlocked = "isUnlocked";
constexpr std::string_view kPlayed = "playedLevelCount";
constexpr std::string_view kEnter = "isEnter";
constexpr std::string_view kLevels = "atlasLevelPlayerDatas";
constexpr std::string_view kIndex = "index";
constexpr std::string_view kState = "atlasLevelState";

// As the engine's JSON utility indents: four blanks a level.
class Writer {
 public:
  std::string Write(const AllAtlasItemPlayerData& data) {
    std::size_t levels = 0;
    for (const auto& record : data.atlasItemPlayerDatas) levels += record.atlasLevelPlayerDatas.size();
    _out.reserve(256 + data.atlasItemPlayerDatas.size() * 256 + levels * 100);
    _out += "{";
    Key(1, kRecords);
    List(1, data.atlasItemPlayerDatas, [this](const AtlasItemPlayerData& record) {
      _out += "{";
      Key(3, kId);
      _out += engine::DumpJson(engine::Json(record.id));
      _out += ",";
      Key(3, kUnlocked);
      _out += record.isUnlocked ? "true," : "false,";
      Key(3, kPlayed);
      _out += std::to_string(record.playedLevelCount) + ",";
      Key(3, kEnter);
      _out += record.isEnter ? "true," : "false,";
      Key(3, kLevels);
      List(3, record.atlasLevelPlayerDatas, [this](const AtlasLevelPlayerData& level) {
        _out += "{";
        Key(5, kIndex);
        _out += std::to_string(level.index) + ",";
        Key(5, kState);
        _out += std::to_string(static_cast<int>(level.atlasLevelState));
        Line(4);
        _out += "}";
      });
      Line(2);
      _out += "}";
    });
    Line(0);
    _out += "}";
    return std::move(_out);
  }

 private:
  void Line(int depth) {
    _out += '\n';
    _out.append(static_cast<std::size_t>(depth) * 4, ' ');
  }
  void Key(int depth, std::string_view key) {
    Line(depth);
    _out += '"';
    _out += key;
    _out += "\": ";
  }
  template <class Items, class Each>
  void List(int depth, const Items& items, Each each) {
    if (items.empty()) {
      _out += "[]";
      return;
    }
    _out += "[";
    bool first = true;
    for (const auto& item : items) {
      if (!first) _out += ",";
      first = false;
      Line(depth + 1);
      each(item);
    }
    Line(depth);
    _out += "]";
  }

  std::string _out;
};

// Reads the text straight into the record (a JSON tree of it costs several times more). Members
// it does not know are skipped, null keeps a value, a wrong type or malformed JSON refuses the
// text, as the engine's JSON reader does.
class Reader {
 public:
  Reader(std::string_view text, AllAtlasItemPlayerData& data) : _text(text), _data(data) {}

  void Read() {
    Space();
    if (At() != '{') Fail("expected a JSON object");
    Members([this](std::string_view key) {
      if (key != kRecords) return Skip(0);
      if (Null()) return;
      List([this] {
        AtlasItemPlayerData& record = _data.atlasItemPlayerDatas.emplace_back();
        if (!Null()) Object([&](std::string_view k) { RecordMember(record, k); });
      });
    });
    Space();
    if (_at != _text.size()) Fail("text after the record");
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error(why + " at byte " + std::to_string(_at));
  }
  char At() const { return _at < _text.size() ? _text[_at] : '\0'; }
  void Space() {
    while (_at < _text.size() && (_text[_at] == ' ' || _text[_at] == '\n' || _text[_at] == '\r' || _text[_at] == '\t'))
      ++_at;
  }
  void Expect(char c) {
    Space();
    if (At() != c) Fail(std::string("expected '") + c + "'");
    ++_at;
  }
  bool Word(std::string_view word) {
    if (_text.substr(_at, word.size()) != word) return false;
    _at += word.size();
    return true;
  }
  // Consumes a null when one comes.
  bool Null() {
    Space();
    return Word("null");
  }

  void RecordMember(AtlasItemPlayerData& record, std::string_view key) {
    if (Null()) return;
    if (key == kId) {
      if (At() != '"') Fail("id: expected a text");
      record.id = String();
    } else if (key == kUnlocked) {
      record.isUnlocked = Bool();
    } else if (key == kPlayed) {
      record.playedLevelCount = Int();
    } else if (key == kEnter) {
      record.isEnter = Bool();
    } else if (key == kLevels) {
      List([&] {
        AtlasLevelPlayerData& level = record.atlasLevelPlayerDatas.emplace_back();
        if (Null()) return;
        Object([&](std::string_view k) {
          if (Null()) return;
          if (k == kIndex) {
            level.index = Int();
          } else if (k == kState) {
            level.atlasLevelState = static_cast<ESpecialLevelState>(Int());
          } else {
            Skip(0);
          }
        });
      });
    } else {
      Skip(0);
    }
  }

  template <class Each>
  void Object(Each each) {
    Space();
    if (At() != '{') Fail("expected an object");
    Members(each);
  }
  // At '{': each member's key, then `each` reads its value.
  template <class Each>
  void Members(Each each) {
    ++_at;
    Space();
    if (At() == '}') {
      ++_at;
      return;
    }
    for (;;) {
      Space();
      if (At() != '"') Fail("expected a member name");
      const std::string_view key = Key();
      Expect(':');
      each(key);
      Space();
      if (At() == ',') {
        ++_at;
        continue;
      }
      if (At() == '}') {
        ++_at;
        return;
      }
      Fail("expected ',' or '}'");
    }
  }
  template <class Each>
  void List(Each each) {
    Space();
    if (At() != '[') Fail("expected an array");
    ++_at;
    Space();
    if (At() == ']') {
      ++_at;
      return;
    }
    for (;;) {
      each();
      Space();
      if (At() == ',') {
        ++_at;
        continue;
      }
      if (At() == ']') {
        ++_at;
        return;
      }
      Fail("expected ',' or ']'");
    }
  }

  bool Bool() {
    Space();
    if (Word("true")) return true;
    if (Word("false")) return false;
    Fail("expected true or false");
  }
  int Int() {
    Space();
    const double value = Number();
    if (value != std::trunc(value) || !(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
      Fail("expected a whole number in range");
    return static_cast<int>(value);
  }
  // A JSON number, strictly as the grammar has it.
  double Number() {
    const std::size_t start = _at;
    auto digits = [this] {
      const std::size_t from = _at;
      while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
      return _at - from;
    };
    if (At() == '-') ++_at;
    if (At() == '0') {
      ++_at;
    } else if (digits() == 0) {
      Fail("expected a number");
    }
    if (At() == '.') {
      ++_at;
      if (digits() == 0) Fail("expected digits after '.'");
    }
    if (At() == 'e' || At() == 'E') {
      ++_at;
      if (At() == '+' || At() == '-') ++_at;
      if (digits() == 0) Fail("expected an exponent");
    }
    double value = 0;
    const auto result = std::from_chars(_text.data() + start, _text.data() + _at, value);
    if (result.ec != std::errc()) Fail("a number out of range");
    return value;
  }
  // At '"': a member name, in place unless it holds escapes. Valid until the next name.
  std::string_view Key() {
    const std::size_t from = _at + 1;
    std::size_t end = from;
    while (end < _text.size() && _text[end] != '"' && _text[end] != '\\' && static_cast<unsigned char>(_text[end]) >= 0x20)
      ++end;
    if (end < _text.size() && _text[end] == '"') {
      _at = end + 1;
      return _text.substr(from, end - from);
    }
    _key = String();
    return _key;
  }
  // At '"': the decoded text.
  std::string String() {
    ++_at;
    std::string out;
    for (;;) {
      const std::size_t from = _at;
      while (_at < _text.size() && _text[_at] != '"' && _text[_at] != '\\' && static_cast<unsigned char>(_text[_at]) >= 0x20)
        ++_at;
      out.append(_text.substr(from, _at - from));
      if (_at >= _text.size()) Fail("a text without its end");
      const char c = _text[_at++];
      if (c == '"') return out;
      if (c != '\\') Fail("a control character in a text");
      if (_at >= _text.size()) Fail("a text without its end");
      switch (const char e = _text[_at++]) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': AppendCodePoint(out); break;
        default: Fail("an unknown escape in a text");
      }
    }
  }
  unsigned Hex4() {
    if (_at + 4 > _text.size()) Fail("a short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = _text[_at++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else Fail("a bad \\u escape");
    }
    return value;
  }
  void AppendCodePoint(std::string& out) {
    unsigned code = Hex4();
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (!Word("\\u")) Fail("a lone surrogate");
      const unsigned low = Hex4();
      if (low < 0xDC00 || low > 0xDFFF) Fail("a lone surrogate");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      Fail("a lone surrogate");
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // Any one value, checked and dropped.
  void Skip(int depth) {
    if (depth > engine::kJsonMaxDepth) Fail("values nested too deeply");
    Space();
    switch (At()) {
      case '{': Members([&](std::string_view) { Skip(depth + 1); }); break;
      case '[': List([&] { Skip(depth + 1); }); break;
      case '"': String(); break;
      case 't': case 'f': Bool(); break;
      case 'n': if (!Word("null")) Fail("expected null"); break;
      default: Number();
    }
  }

  std::string_view _text;
  std::size_t _at = 0;
  AllAtlasItemPlayerData& _data;
  std::string _key;
};

}  // namespace

std::string AllAtlasItemPlayerData::ToJson() const { return Writer().Write(*this); }

AllAtlasItemPlayerData AllAtlasItemPlayerData::FromJson(std::string_view text) {
  AllAtlasItemPlayerData data;
  Reader(text, data).Read();
  return data;
}

// --- The store -----------------------------------------------------------------------

AtlasLocalData::AtlasLocalData() : _localPath(AtlasConfigMgr::AtlasConfigLocalPath() / kFileName) {}

AtlasLocalData::~AtlasLocalData() = default;

void AtlasLocalData::Init() {
  if (_isRead) return;
  _isRead = true;
  ReadData();
  static_cast<void>(GameConfig::GetConfig<AltasRemoteConfig>());
  SPOTDIFF_LOG(kTag, "collection progress read");
}

void AtlasLocalData::ReadData() {
  if (!engine::FileSystem::Exists(_localPath)) {
    InitAtlasLocalData();
    return;
  }
  try {
    auto text = engine::FileSystem::ReadText(_localPath, kMaxFileBytes);
    if (!text) throw std::runtime_error(text.error);
    AllItemPlayerData = AllAtlasItemPlayerData::FromJson(*text);
    return;
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("AllAtlasItemPlayerData Read Persistent File Exception ___ ") + e.what());
    FirebaseExtension::LogMessage(std::string("AllAtlasItemPlayerData Read Persistent File Exception") + e.what());
    FirebaseExtension::LogException(e);
  }
  // The next save replaces the file: keep what it held, then make the records again.
  std::string error;
  if (!engine::FileSystem::KeepAside(_localPath, false, 3, &error))
    GameLog::LogError(kTag, "the unreadable progress file was not kept: " + error);
  AllItemPlayerData = {};
  InitAtlasLocalData();
}

void AtlasLocalData::InitAtlasLocalData() {
  if (std::shared_ptr<AtlasConfig> list = AtlasConfigMgr::Instance().GetAtlasConfig()) {
    for (const AtlasItemConfig& item : list->datas) Append(item);
  }
  DelaySaveData();
}

AtlasItemPlayerData* AtlasLocalData::Find(std::string_view id) {
  for (auto& record : AllItemPlayerData.atlasItemPlayerDatas)
    if (record.id == id) return &record;
  return nullptr;
}

const AtlasItemPlayerData* AtlasLocalData::Find(std::string_view id) const {
  return const_cast<AtlasLocalData*>(this)->Find(id);
}

AtlasItemPlayerData& AtlasLocalData::Append(const AtlasItemConfig& config) {
  AtlasItemPlayerData record = AtlasItemPlayerData::FromConfig(config);
  record.isUnlocked = IsBoughtInPlayerRecord(record.id);
  return AllItemPlayerData.atlasItemPlayerDatas.emplace_back(std::move(record));
}

AtlasItemPlayerData* AtlasLocalData::GetAtlasItemPlayerData(std::string_view id, const AtlasItemConfig* atlasItemConfig) {
  if (AtlasItemPlayerData* record = Find(id)) return record;
  if (!atlasItemConfig) return nullptr;
  AtlasItemPlayerData& record = Append(*atlasItemConfig);
  DelaySaveData();
  return &record;
}

void AtlasLocalData::RefreshAtlasData(const AtlasConfig& atlasConfig) {
  if (AllItemPlayerData.atlasItemPlayerDatas.size() < atlasConfig.datas.size()) {
    for (const AtlasItemConfig& item : atlasConfig.datas)
      if (!Find(item.id)) Append(item);
  }
  DelaySaveData();
}

void AtlasLocalData::UnlockAtlasItem(const std::string& id) {
  UserInfoManager::Instance().AddPurchasedAtlas(id);
  const AtlasItemConfig* config = nullptr;
  std::shared_ptr<AtlasConfig> list = AtlasConfigMgr::Instance().GetAtlasConfig();
  if (list) config = list->GetAtlasItemConfig(list->GetAtlasItemIndex(id));
  if (AtlasItemPlayerData* record = GetAtlasItemPlayerData(id, config)) {
    record->isUnlocked = true;
  } else {
    GameLog::LogError(kTag, "bought collection " + id + " is not listed: only the player record keeps it");
  }
  AtlasConfigMgr::Instance().SortAtlasItemConfig();
  SaveData();
}

void AtlasLocalData::SetIsEnter(const std::string& id) {
  AtlasItemPlayerData* record = Find(id);
  if (!record || record->isEnter) return;
  record->isEnter = true;
  DelaySaveData();
}

bool AtlasLocalData::GetLevelIsPlayed(std::string_view atlasID, int levelIndex) const {
  const AtlasItemPlayerData* record = Find(atlasID);
  const AtlasLevelPlayerData* level = record ? record->GetPlayerLevelData(levelIndex) : nullptr;
  return level && level->IsPlayed();
}

bool AtlasLocalData::GetLevelIsGetReward(std::string_view atlasID, int levelIndex) const {
  const AtlasItemPlayerData* record = Find(atlasID);
  const AtlasLevelPlayerData* level = record ? record->GetPlayerLevelData(levelIndex) : nullptr;
  return level && level->atlasLevelState == ESpecialLevelState::Finish;
}

void AtlasLocalData::CompleteLevel(std::string_view atlasID, int levelIndex) {
  if (AtlasItemPlayerData* record = Find(atlasID)) {
    if (AtlasLevelPlayerData* level = record->GetPlayerLevelData(levelIndex)) {
      curAtlasLevelPlayerData = level;
      if (!level->IsPlayed()) {
        level->atlasLevelState = ESpecialLevelState::FinishButNotGetChest;
        ++record->playedLevelCount;
      }
    }
  }
  DelaySaveData();
}

void AtlasLocalData::SetCurLevelFinish() {
  if (!curAtlasLevelPlayerData) return;
  curAtlasLevelPlayerData->atlasLevelState = ESpecialLevelState::Finish;
  DelaySaveData();
}

void AtlasLocalData::SetServerUserPurchasedAtlas(const std::vector<std::string>& allAtlasID) {
  for (const std::string& id : allAtlasID)
    if (AtlasItemPlayerData* record = Find(id)) record->isUnlocked = true;
  AtlasConfigMgr::Instance().SortAtlasItemConfig();
  SaveData();
}

void AtlasLocalData::DelaySaveData() {
  if (_isSaving) return;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) {
    SaveData();
    return;
  }
  _isSaving = true;
  std::weak_ptr<bool> alive = _alive;
  engine->GetTimers().After(kSaveDelaySeconds, [this, alive] {
    if (alive.expired()) return;
    SaveData();
    _isSaving = false;
  });
}

void AtlasLocalData::SaveData() {
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(_localPath, AllItemPlayerData.ToJson(), &error)) {
    FirebaseExtension::LogMessage("AtlasLocalDataSave Exception " + error);
    FirebaseExtension::LogException(std::runtime_error(error));
  }
}

}  // namespace game
