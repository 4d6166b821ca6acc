#include "platform/widgets/ComboEntries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>

namespace jarheat::widgets {
namespace {

// The place the style draws the closed text in, less the pixel it keeps
// clear on either side.
int TextRoom(const QStyle& style, const QStyleOptionComboBox& option, const QWidget* widget) {
  const QRect field =
      style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
  return field.width() - 2;
}

// The application's style, except that the closed text of a combo box is
// cut at the right when it does not fit. Text that fits goes to the
// application's style untouched, so it is drawn to the same pixels.
class TElidingStyle final : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element == CE_ComboBoxLabel && combo != nullptr && !combo->editable) {
      const int room = TextRoom(*this, *combo, widget);
      const QFontMetrics metrics(combo->fontMetrics);
      if (metrics.horizontalAdvance(combo->currentText) > room) {
        QStyleOptionComboBox cut(*combo);
        cut.currentText = metrics.elidedText(combo->currentText, Qt::ElideRight, room);
        QProxyStyle::drawControl(element, &cut, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// A tooltip that shows `text` as it is, also when it looks like markup.
QString PlainTip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

bool TooWide(const QFontMetrics& metrics, int room, const QString& text) {
  return metrics.horizontalAdvance(text) > room;
}

void FollowCurrentEntry(QComboBox& box) {
  const QString text = box.currentText();
  box.setToolTip(TooWide(box.fontMetrics(), ClosedTextWidth(box), text) ? PlainTip(text)
                                                                        : QString());
}

}  // namespace

int ClosedTextWidth(const QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  option.subControls = QStyle::SC_All;
  return TextRoom(*box.style(), option, &box);
}

void ElideWideEntries(QComboBox& box) {
  // No base style: the proxy follows the application's style and does not
  // own it.
  auto* style = new TElidingStyle;
  style->setParent(&box);
  box.setStyle(style);
  QObject::connect(&box, &QComboBox::currentIndexChanged, &box,
                   [&box] { FollowCurrentEntry(box); });
  FollowCurrentEntry(box);
}

void MarkWideEntries(QComboBox& box) {
  const QFontMetrics metrics = box.fontMetrics();
  const int room = ClosedTextWidth(box);
  for (int k = 0; k < box.count(); ++k) {
    const QString text = box.itemText(k);
    // Qt wraps a tooltip wider than the screen.
    if (TooWide(metrics, room, text)) {
      box.setItemData(k, PlainTip(text), Qt::ToolTipRole);
    } else if (box.itemData(k, Qt::ToolTipRole).isValid()) {
      box.setItemData(k, QVariant(), Qt::ToolTipRole);
    }
  }
  FollowCurrentEntry(box);
}

}  // namespace jarheat::widgets
