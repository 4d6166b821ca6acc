#pragma once

// What assistive technology (a screen reader, through AT-SPI or UI
// Automation) is told about this layer's controls where Qt's own
// description falls short:
//  - a TLabel is a link, with the press action that clicks it;
//  - an editable combo box given an accessible name is called by that name.
//    Qt on Linux calls an editable combo box by the text in its field (a
//    temperature field would be read as "120"), which says nothing of what
//    the field is for.
// Everything else keeps Qt's description.

class QComboBox;
class QString;

namespace jarheat::widgets {

// Installs the descriptions above for the whole process; calling it again
// does nothing. Call before the controls are first made accessible.
void InstallAccessibleDescriptions();

// Gives the editable `box` the accessible name `name` (installing the
// descriptions first when needed), also when Qt described it before.
void NameEditableComboBox(QComboBox& box, const QString& name);

}  // namespace jarheat::widgets
