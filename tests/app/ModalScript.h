// Answers the modal boxes and file dialogs that a command opens, in order,
// from a script, and records what was shown. It watches for the active modal
// widget from a timer, so the command under test runs its real event loops.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class ModalScript {
public:
    ModalScript()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    // The next message box is answered with this button.
    void Box(QMessageBox::StandardButton button)
    {
        answers_.push_back([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                shown << QStringLiteral("unexpected:") + modal->metaObject()->className();
                modal->close();
                return;
            }
            shown << IconName(box->icon()) + box->text();
            box->button(button)->click();
        });
    }

    // The next file dialog chooses this file (or is cancelled for an empty path).
    void File(const QString& path)
    {
        answers_.push_back([this, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                shown << QStringLiteral("unexpected:") + modal->metaObject()->className();
                modal->close();
                return;
            }
            shown << QStringLiteral("dialog:") + dialog->objectName();
            dialogs.push_back(dialog);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // QFileDialog checks the choice, and a box it shows then is the
            // script's next: accepted from an event of its own, since this
            // timer does not fire again while its call runs.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        });
    }

    // Lets a test look at the dialog before it answers.
    void Then(std::function<void(QWidget*)> answer) { answers_.push_back(std::move(answer)); }

    bool Done() const { return answers_.empty(); }

    QStringList shown;
    std::vector<QPointer<QFileDialog>> dialogs;

private:
    static QString IconName(QMessageBox::Icon icon)
    {
        return icon == QMessageBox::Warning    ? QStringLiteral("warning:")
               : icon == QMessageBox::Question ? QStringLiteral("question:")
                                               : QStringLiteral("error:");
    }

    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == handled_ || !modal->isVisible())
            return;
        handled_ = modal;
        if (answers_.empty()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            shown << QStringLiteral("unanswered:") + (box != nullptr ? box->text() : modal->metaObject()->className());
            modal->close();
            return;
        }
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(modal);
    }

    QTimer timer_;
    QPointer<QWidget> handled_;
    std::deque<std::function<void(QWidget*)>> answers_;
};
