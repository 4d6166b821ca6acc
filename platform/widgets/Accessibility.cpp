/*
 * Gives screen readers and other assistive tools descriptions of two kinds of widget: a TLabel
 * presented as a link, and an editable combo box that has an accessible name. Describe is the
 * factory Qt calls when it needs an interface for an object, and it picks the class to build. The
 * interfaces store no text and read the widget on each request. The factory must be installed
 * before Qt caches an interface for a widget, or the widget keeps the older one.
 */
#include "platform/widgets/Accessibility.h"

#include "platform/widgets/Label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace jarheat::widgets {
namespace {

class TLinkAccessible final : public QAccessibleWidget {
 public:
  explicit TLinkAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    // An accessible name set on the label wins; without one, the shown text serves as the name.
    if (kind == QAccessible::Name && Label()->accessibleName().isEmpty()) {
      return Label()->text();
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      // A press on a disabled label is dropped here and not passed to the base class.
      if (Label()->isEnabled()) {
        emit Label()->clicked();
      }
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  TLabel* Label() const { return static_cast<TLabel*>(widget()); }
};

// An editable combo box called by its accessible name; the text in its
// field is its value. Its field and list stay its children as Qt has them.
class TNamedComboAccessible final : public QAccessibleWidget {
 public:
  explicit TNamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return Box()->accessibleName();
      case QAccessible::Value:
        return Box()->currentText();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    names.prepend(showMenuAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      Box()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Returning null lets Qt go on to its other factories, so a combo box that is not editable or has
// no name keeps its usual description.
QAccessibleInterface* Describe(const QString& className, QObject* object) {
  if (className == QLatin1String(TLabel::staticMetaObject.className())) {
    if (auto* label = qobject_cast<TLabel*>(object)) {
      return new TLinkAccessible(label);
    }
  }
  if (className == QLatin1String("QComboBox")) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (box != nullptr && box->isEditable() && !box->accessibleName().isEmpty()) {
      return new TNamedComboAccessible(box);
    }
  }
  return nullptr;
}

}  // namespace

void NameEditableComboBox(QComboBox& box, const QString& name) {
  InstallAccessibleDescriptions();
  // The name must be set before the query below, because Describe turns down a box without one.
  box.setAccessibleName(name);
  // Qt may have described the box already, while it was being made (and
  // not yet editable): that description goes, and the next one asked for
  // is made anew.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&box);
  // A TNamedComboAccessible can stay, since it reads the new name from the box itself.
  if (made != nullptr && dynamic_cast<TNamedComboAccessible*>(made) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

void InstallAccessibleDescriptions() {
  // The static initialiser runs once, so repeated calls do not install the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(&Describe);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace jarheat::widgets
