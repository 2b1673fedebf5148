#pragma once
// What one widget inside a console row is, as plain data, independent of any drawing: the view
// builds a label, a button, an input field, a toggle or an icon from it each time it draws the row.
// Row texts are functions, evaluated at every drawing.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Sprite;
class ToggleGroup;
}  // namespace engine

namespace mavo::varozu::debugger {

using StringValueDelegate = std::function<std::string()>;
using BoolValueDelegate = std::function<bool()>;
// Text-style keys of a row (GlobalVars::Properties) to their values: an engine::Color, an int size,
// an engine::TextAnchor or an engine::FontStyle.
using ExtraDataMap = std::map<std::string, std::any>;

class OptionItemData {
 public:
  OptionItemData() = default;
  OptionItemData(std::string name, engine::Vector2 size, std::shared_ptr<ExtraDataMap> extraData = nullptr)
      : Name(std::move(name)), Size(size), ExtraData(std::move(extraData)) {}
  virtual ~OptionItemData() = default;

  std::string Name;      // also the name of the widget made from it
  engine::Vector2 Size;  // width, height; the view applies it to labels only
  std::shared_ptr<ExtraDataMap> ExtraData;

  // The same concrete kind and name.
  virtual bool IsEqual(const OptionItemData& other) const;
};

class OptionLabelData : public OptionItemData {
 public:
  using OptionItemData::OptionItemData;
  engine::TextAnchor TextAnchor = engine::TextAnchor::MiddleLeft;
  std::string Content;
  StringValueDelegate ContentDelegate;
};

class OptionButtonData : public OptionItemData {
 public:
  OptionButtonData(std::string name, std::string label, std::function<void()> onClicked, engine::Vector2 size,
                   std::shared_ptr<ExtraDataMap> extraData = nullptr)
      : OptionItemData(std::move(name), size, std::move(extraData)),
        OnClicked(std::move(onClicked)),
        Label(std::move(label)) {}
  std::function<void()> OnClicked;
  std::string Label;

  // Also the same label.
  bool IsEqual(const OptionItemData& other) const override;
};

class OptionInputData : public OptionItemData {
 public:
  using OptionItemData::OptionItemData;
  std::string Content;
  std::function<void(const std::string&)> OnInputSubmit;
};

class OptionToggleData : public OptionItemData {
 public:
  using OptionItemData::OptionItemData;
  BoolValueDelegate Getter;
  std::function<void(bool)> Setter;
  engine::ToggleGroup* Group = nullptr;  // not owning; a toggle group of the scene, or none
};

class OptionIconData : public OptionItemData {
 public:
  using OptionItemData::OptionItemData;
  std::shared_ptr<engine::Sprite> IconSprite;
  std::function<void()> OnClicked;  // none: the icon takes no clicks
};

}  // namespace mavo::varozu::debugger
