#pragma once
// The kit-wide switches that the declarative dialogs, components and settings rows read.

namespace mavo::ui {

class MavoUIProp {
 public:
  static MavoUIProp& Instance() {
    static MavoUIProp instance;
    return instance;
  }
  bool IsRtl() const { return _isRtl; }
  void SetIsRtl(bool value) { _isRtl = value; }
  bool IsDebug() const { return _isDebug; }
  void SetIsDebug(bool value) { _isDebug = value; }

 private:
  bool _isRtl = false;
  bool _isDebug = false;
};

}  // namespace mavo::ui
