/*
 * Supplies the decimal point from the user's system settings and reports later changes to those
 * settings. On Windows a native event filter, owned by the caller's context object, watches the
 * application's messages; elsewhere the point comes from Qt's locale and nothing is watched.
 */
#include "platform/widgets/RegionalSettings.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <utility>

#if defined(Q_OS_WIN)
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include "platform/text/DecimalSymbol.h"
#endif

namespace jarheat::widgets {

#if defined(Q_OS_WIN)

namespace {

class TSettingsFilter final : public QObject, public QAbstractNativeEventFilter {
 public:
  TSettingsFilter(QObject* context, std::function<void()> changed)
      : QObject(context), changed_(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  // A filter still installed after its object dies would be called through a dangling pointer. The
  // application object may already be gone by then, hence the null check.
  ~TSettingsFilter() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") {
      return false;
    }
    const MSG* msg = static_cast<const MSG*>(message);
    // lParam may be null, so it is tested before being read as the section name. The broadcast
    // goes to each top-level window, so one change can call changed_ several times.
    if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
        lstrcmpiW(reinterpret_cast<LPCWSTR>(msg->lParam), L"intl") == 0) {
      changed_();
    }
    return false;  // every window still gets the broadcast
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

std::string UserDecimalPoint() { return jarheat::text::UserRegionalDecimalPoint(); }

void WatchRegionalSettings(QObject* context, std::function<void()> changed) {
  new TSettingsFilter(context, std::move(changed));
}

#else

std::string UserDecimalPoint() { return QLocale::system().decimalPoint().toStdString(); }

void WatchRegionalSettings(QObject* /*context*/, std::function<void()> /*changed*/) {}

#endif

}  // namespace jarheat::widgets
