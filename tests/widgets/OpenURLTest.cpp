/*
 * Checks that OpenURL passes a well-formed address to the desktop unchanged and drops malformed
 * ones. The fixture registers a recording object as Qt's handler for four schemes, so
 * QDesktopServices calls its slot instead of starting a browser. The calls arrive before OpenURL
 * returns, which lets the tests read the recorded list straight away.
 */
#include "platform/widgets/OpenURL.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

namespace {

// Stands in for the browser: records every address the desktop is asked to
// open.
class Browser : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

class OpenURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* scheme : {"https", "http", "file", "mailto"}) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "Open");
    }
  }
  // URL handlers are registered for the whole process. They must be removed before the fixture
  // destroys the browser object, or Qt would keep a handler whose receiver is gone.
  void TearDown() override {
    for (const char* scheme : {"https", "http", "file", "mailto"}) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }

  Browser browser;
};

TEST_F(OpenURLTest, HandsTheAddressToTheDesktopAsItIs) {
  const QString address = QStringLiteral("https://forum.example.org/index.php?topic=12345.0");
  QElapsedTimer clock;
  clock.start();
  jarheat::widgets::OpenURL(address);
  EXPECT_LT(clock.elapsed(), 1000);
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded), address);
}

TEST_F(OpenURLTest, AnAddressThatIsNoAddressIsNotHandedOn) {
  for (const char* address : {"", "index.php?topic=1", "https://exa mple.org/index.php?topic=1",
                              "https://[broken/index.php"}) {
    jarheat::widgets::OpenURL(QString::fromLatin1(address));
    EXPECT_TRUE(browser.opened.empty()) << address;
    browser.opened.clear();
  }
}

}  // namespace

#include "OpenURLTest.moc"
