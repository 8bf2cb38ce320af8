/*
 * Shows the program's modal boxes and turns the button pressed into a bool or an answer value.
 * Every function except the save question goes through Run, which fixes the text's line breaks
 * with BoxText, names the box after its icon and runs it modally. The save question builds its own
 * box because it relabels its buttons and sets its default and escape buttons by hand.
 */
#include "app/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// The texts break lines with CR LF (and one with LF CR); a box breaks on LF alone.
QString BoxText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    // The two-character pairs are replaced first: replacing lone CR first would turn "a\r\nb" into
    // "a\n\nb", adding a blank line, while in this order it becomes "a\nb".
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// Returns exec's standard-button code for callers to compare with QMessageBox values; the object
// name is warningBox or questionBox for those icons and errorBox for any other icon.
int Run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const std::string& text,
        QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, BoxText(text), buttons, parent);
    box.setObjectName(icon == QMessageBox::Warning    ? QStringLiteral("warningBox")
                      : icon == QMessageBox::Question ? QStringLiteral("questionBox")
                                                      : QStringLiteral("errorBox"));
    return box.exec();
}

} // namespace

bool ShowWarningBox(QWidget* parent, const std::string& text)
{
    const int answer = Run(parent, QMessageBox::Warning, QObject::tr("Warning"), text,
                           QMessageBox::Ok | QMessageBox::Cancel);
    return answer == QMessageBox::Ok;
}

TSaveAnswer ShowSaveQuestionBox(QWidget* parent, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Warning"), BoxText(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("saveQuestionBox"));
    // The texts every desktop editor shows, whatever the platform's own are.
    box.button(QMessageBox::Save)->setText(QObject::tr("Save"));
    box.button(QMessageBox::Discard)->setText(QObject::tr("Don't Save"));
    box.button(QMessageBox::Cancel)->setText(QObject::tr("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Only Save and Discard map to their own answers; any other code, Cancel or the escape button,
    // is Cancel.
    return answer == QMessageBox::Save      ? TSaveAnswer::Save
           : answer == QMessageBox::Discard ? TSaveAnswer::DontSave
                                            : TSaveAnswer::Cancel;
}

bool ShowQuestionBox(QWidget* parent, const std::string& text)
{
    return Run(parent, QMessageBox::Question, QObject::tr("Question"), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

TYesNoCancel ShowYesNoCancelBox(QWidget* parent, const std::string& text)
{
    switch (Run(parent, QMessageBox::Question, QObject::tr("Question"), text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return TYesNoCancel::Yes;
    case QMessageBox::No: return TYesNoCancel::No;
    // Any code besides Yes and No, Cancel included, is treated as Cancel.
    default: return TYesNoCancel::Cancel;
    }
}

void ShowErrorBox(QWidget* parent, const std::string& text)
{
    Run(parent, QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok);
}

void ShowExceptionBox(QWidget* parent, const std::string& message)
{
    // This title is a fixed string and does not pass through tr, unlike the other boxes' titles.
    Run(parent, QMessageBox::Critical, QStringLiteral("VXR - UNIT/WLDFACE"), message, QMessageBox::Ok);
}
