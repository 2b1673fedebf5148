#pragma once
// Builders of the declarative dialog: DialogBuilder merges the caller's record over its template,
// builds the frame and its sections under a parent and fits them to the screen; the caller shows it.
#include "uikit/Dialog/DialogViews.h"

namespace mavo::ui {

class DialogTopBannerBuilder {
 public:
  DialogTopBannerBuilder(engine::RectTransform* parent, DialogTopBannerProps* props);
  UIDialogTopBanner* GetTopBanner() const { return _view; }

 private:
  UIDialogTopBanner* _view = nullptr;
};

class DialogTitleBuilder {
 public:
  DialogTitleBuilder(engine::RectTransform* parent, DialogTitleProps* props);
  UIDialogTitle* GetTitle() const { return _view; }

 private:
  UIDialogTitle* _view = nullptr;
};

class DialogContentBuilder {
 public:
  DialogContentBuilder(engine::RectTransform* parent, DialogContentProps* props);
  UIDialogContent* GetContent() const { return _view; }

 private:
  UIDialogContent* _view = nullptr;
};

class DialogDescBuilder {
 public:
  DialogDescBuilder(engine::RectTransform* parent, DialogDescProps* props);
  UIDialogDesc* GetInfo() const { return _view; }

 private:
  UIDialogDesc* _view = nullptr;
};

class DialogOperationBuilder {
 public:
  DialogOperationBuilder(engine::RectTransform* parent, DialogOperationProps* props);
  UIDialogOperation* GetOperation() const { return _view; }

 private:
  UIDialogOperation* _view = nullptr;
};

class DialogBuilder {
 public:
  // The effective record is kept by the built dialog's buttons, so handlers set later still run.
  DialogBuilder(engine::RectTransform* parent, PropsRef<DialogPropsCustomized> customized);
  UIDialog* GetDialog() const { return _dialog; }
  UIDialogContent* GetContent() const { return _content; }
  UIDialogTopBanner* GetTopBanner() const { return _topBanner; }

 private:
  UIDialog* _dialog = nullptr;
  UIDialogContent* _content = nullptr;
  UIDialogTopBanner* _topBanner = nullptr;
};

}  // namespace mavo::ui
