/*
 * Turns a key's written name into a Qt key with its modifiers and sends it to a widget, so that
 * table rows can hold plain strings.
 */
#pragma once

// Keys as the tables of cases write them: "Down", "Alt+Down", "Pad+", "F4", "Esc" ...
#include <QHash>
#include <QKeyCombination>
#include <QTest>

namespace testkeys {

inline QKeyCombination keyOf(const QString &name)
{
    // Built on the first call and shared by later ones. Lookup is exact, case included: "Esc" is
    // found, "esc" is not.
    static const QHash<QString, QKeyCombination> keys = {
        {QStringLiteral("Down"), QKeyCombination(Qt::Key_Down)},
        {QStringLiteral("Up"), QKeyCombination(Qt::Key_Up)},
        {QStringLiteral("Left"), QKeyCombination(Qt::Key_Left)},
        {QStringLiteral("Right"), QKeyCombination(Qt::Key_Right)},
        {QStringLiteral("Home"), QKeyCombination(Qt::Key_Home)},
        {QStringLiteral("End"), QKeyCombination(Qt::Key_End)},
        {QStringLiteral("PgDown"), QKeyCombination(Qt::Key_PageDown)},
        {QStringLiteral("Alt+Down"), QKeyCombination(Qt::AltModifier, Qt::Key_Down)},
        {QStringLiteral("Pad+"), QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)},
        {QStringLiteral("Pad-"), QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)},
        {QStringLiteral("Enter"), QKeyCombination(Qt::Key_Return)},
        {QStringLiteral("Esc"), QKeyCombination(Qt::Key_Escape)},
        {QStringLiteral("Del"), QKeyCombination(Qt::Key_Delete)},
        {QStringLiteral("F4"), QKeyCombination(Qt::Key_F4)},
        {QStringLiteral("F10"), QKeyCombination(Qt::Key_F10)},
    };
    // A new name must be added to the table first; without a match, value() would return a
    // default-built combination.
    Q_ASSERT(keys.contains(name));
    return keys.value(name);
}

inline void press(QWidget *widget, const QString &name)
{
    // Splits the pair for QTest: "Alt+Down" becomes Key_Down with AltModifier, sent as press and
    // release.
    const QKeyCombination key = keyOf(name);
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

} // namespace testkeys
