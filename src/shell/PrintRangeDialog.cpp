#include "shell/PrintRangeDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/ControlFactory.h"
#include "shell/PrintRangeLayout.h"
#include "shell/WindowFonts.h"

namespace travenor {

PrintRangeDialog::PrintRangeDialog() {
    namespace form = layout::printRange;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8(form::CAPTION));
    setFont(windowFont());
    setFixedSize(layout::pixels(form::CLIENT_WIDTH), layout::pixels(form::CLIENT_HEIGHT));

    QWidget* previous = nullptr;
    for (const layout::ControlRow& c : form::controls()) {
        QWidget* widget = makeControl(c, this);
        widgets[indexOf(c.id)] = widget;
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
    // The options have no caption of their own and the entries no label
    // that names them: a screen reader hears these names.
    static constexpr std::pair<Control, const char*> NAMES[] = {
        {Control::RangeSome, "Print a range of records"},
        {Control::RangeFirst, "First record to print"},
        {Control::RangeLast, "Last record to print"},
        {Control::RangeAll, "Print all records"},
        {Control::RangeOk, "OK"},
        {Control::RangeCancel, "Cancel"},
    };
    for (const auto& [id, spoken] : NAMES)
        widgets[indexOf(id)]->setAccessibleName(QString::fromUtf8(spoken));
    static_cast<QRadioButton*>(widgets[indexOf(Control::RangeSome)])->setChecked(true);
    auto* ok = static_cast<QPushButton*>(widgets[indexOf(Control::RangeOk)]);
    connect(ok, &QPushButton::clicked, this, &PrintRangeDialog::okClicked);
    connect(static_cast<QPushButton*>(widgets[indexOf(Control::RangeCancel)]),
            &QPushButton::clicked, this, &PrintRangeDialog::reject);
    // Enter is OK wherever the focus is, on Cancel too (a focused button
    // would otherwise take Enter for itself); Escape cancels.
    for (auto* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    ok->setDefault(true);
    ok->setFocus();
}

bool PrintRangeDialog::printAll() const {
    return static_cast<QRadioButton*>(widgets[indexOf(Control::RangeAll)])->isChecked();
}

QString PrintRangeDialog::firstText() const {
    return static_cast<QLineEdit*>(widgets[indexOf(Control::RangeFirst)])->text();
}

QString PrintRangeDialog::lastText() const {
    return static_cast<QLineEdit*>(widgets[indexOf(Control::RangeLast)])->text();
}

void PrintRangeDialog::reject() {
    emit cancelled();
}

}  // namespace travenor
