// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/fixednamecombobox.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// Marks the boxes whose accessible name is their own.
const char *const FixedAccessibleName = "tunabelFixedAccessibleName";

// Takes the place of Qt's interface for a marked box: the name is the box's accessibleName(), the
// text shown becomes the value, and other requests go to QAccessibleWidget.
class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const QComboBox *>(widget());
        switch (t) {
        case QAccessible::Name: return box->accessibleName();
        case QAccessible::Value: return box->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        // QAccessibleWidget does not open the popup, so an action listed here needs its branch in
        // doAction().
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            static_cast<QComboBox *>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *NamedComboBoxFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (box && box->property(FixedAccessibleName).toBool())
        return new NamedComboBoxAccessible(box);
    // Null leaves the object to the other factories, so unmarked boxes and other widgets keep Qt's
    // interface.
    return nullptr;
}

} // namespace

void KeepAccessibleName(QComboBox *box)
{
    // installFactory() returns nothing; the comma gives the static a value, so the factory is
    // installed once, at the first call, however many boxes follow.
    static const bool factoryInstalled = (QAccessible::installFactory(NamedComboBoxFactory), true);
    Q_UNUSED(factoryInstalled);
    // The mark comes before the query below, which may call the factory: an unmarked box would get
    // Qt's interface again.
    box->setProperty(FixedAccessibleName, true);
    // An interface made meanwhile (a form's set-up tells the assistive
    // technologies of each control) is Qt's: made again, it is ours.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
        made && !dynamic_cast<NamedComboBoxAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
