#include "shell/PortToolTip.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>
#include <utility>

#include "link/SerialLink.h"

namespace travenor {

PortToolTip::PortToolTip(QWidget* portBox, QWidget* portName,
                         std::function<std::optional<int>()> selectedPort,
                         std::function<std::string(int)> deviceFor)
    : QObject(portBox),
      portBox(portBox),
      portName(portName),
      selectedPort(std::move(selectedPort)),
      deviceFor(std::move(deviceFor)) {
    portBox->installEventFilter(this);
    portName->installEventFilter(this);
    // The scan moves the box on while a tip may be up: the tip follows.
    if (auto* box = qobject_cast<QComboBox*>(portBox)) {
        connect(box, &QComboBox::currentTextChanged, this, &PortToolTip::update);
        connect(box, &QComboBox::editTextChanged, this, &PortToolTip::update);
    }
    update();
}

bool PortToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) update();
    return QObject::eventFilter(watched, event);
}

void PortToolTip::update() {
    const auto number = selectedPort();
    const std::string device = number ? deviceFor(*number) : std::string();
    const QString tip = device.empty()
                            ? QStringLiteral("No device for this port number")
                            : QStringLiteral("Device: %1").arg(QString::fromStdString(device));
    if (portBox->toolTip() == tip) return;
    portBox->setToolTip(tip);
    portName->setToolTip(tip);
    if (QToolTip::isVisible() && (portBox->underMouse() || portName->underMouse()))
        QToolTip::showText(QCursor::pos(), tip, portBox->underMouse() ? portBox : portName);
}

}  // namespace travenor
