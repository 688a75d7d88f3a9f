#pragma once
// MessagesDock: the "Messages" dock, the window's copy of the console. Every
// console line since the window opened shows here as it is printed: what
// goes through the console sink (base/Console.h; the dock installs the sink
// while it lives and still passes every text on to the terminal) and what is
// written straight to standard error (through a StderrTap). Errors (standard
// error, and lines holding "ERROR") are highlighted and remembered, so that
// the window can name the first error of a command. Clear empties the view;
// Save As writes it as a text file.

#include <QDockWidget>
#include <QStringList>

#include <memory>
#include <string_view>

class QPlainTextEdit;
class QPushButton;
class StderrTap;

namespace Console {
class Redirect;
enum class Channel;
}

class MessagesDock : public QDockWidget {
    Q_OBJECT

public:
    explicit MessagesDock(QWidget* parent = nullptr);
    ~MessagesDock() override;

    // The text shown (what Save As writes).
    QString text() const;
    // Error lines seen since the window opened (Clear keeps them), in order;
    // errorCount() marks a position for errorsSince().
    int errorCount() const { return m_errors.size(); }
    QStringList errorsSince(int mark) const { return m_errors.mid(mark); }

    // Shows what has been printed so far: waits for standard error to be
    // read and delivers the queued texts.
    void flushPending();

    // Writes the shown text to `fileName` (through a temporary file); false
    // with a message box when that fails.
    bool saveTo(const QString& fileName);

    QPlainTextEdit* view() const { return m_view; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* saveButton() const { return m_save; }

signals:
    // The user asked for a file name to save the messages under.
    void saveRequested();

public slots:
    // Appends console text as it arrived (on the GUI thread).
    void appendText(bool error, const QString& text);
    void clear();

private:
    struct SinkTarget;

    QPlainTextEdit* m_view = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QStringList m_errors;
    QString m_openLine;  // the last line, while it has no line end yet
    bool m_openLineIsError = false;
    std::shared_ptr<SinkTarget> m_target;
    std::unique_ptr<Console::Redirect> m_redirect;
    std::unique_ptr<StderrTap> m_tap;
};
