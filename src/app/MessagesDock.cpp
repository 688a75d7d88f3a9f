#include "app/MessagesDock.h"

#include "app/StderrTap.h"
#include "base/Console.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <mutex>
#include <string>

#include <unistd.h>

namespace {

// The view keeps this many lines; older ones scroll away.
constexpr int kMaxLines = 200000;
// Error lines remembered for the commands' summaries.
constexpr int kMaxErrors = 10000;

QColor errorColor()
{
    return QColor(200, 0, 0);
}

void writeToFd(int fd, std::string_view text)
{
    const char* data = text.data();
    std::size_t size = text.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// What the console sink and the tap's reader reach the dock through. Both
// run on other threads and may outlive the dock (a sink installed after the
// dock's own may restore it later), so they hold this and find the dock
// gone once detach() ran.
struct MessagesDock::SinkTarget {
    std::mutex mutex;
    MessagesDock* dock = nullptr;
    int stderrFd = STDERR_FILENO;  // the real standard error, beside the tap

    void post(bool error, std::string_view text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!dock || text.empty())
            return;
        const QString chunk = QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
        // Queued, also from the GUI thread: texts arrive in the order they
        // were posted, and a command's lines show while the window runs.
        QMetaObject::invokeMethod(
            dock, [d = dock, error, chunk] { d->appendText(error, chunk); }, Qt::QueuedConnection);
    }
    void detach()
    {
        std::lock_guard<std::mutex> lock(mutex);
        dock = nullptr;
    }
};

MessagesDock::MessagesDock(QWidget* parent) : QDockWidget(parent), m_target(std::make_shared<SinkTarget>())
{
    setObjectName(QStringLiteral("dWidget_Messages"));
    setWindowTitle(tr("Messages"));

    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("dockMessagesContents"));
    m_view = new QPlainTextEdit();
    m_view->setObjectName(QStringLiteral("pTE_Messages"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setMaximumBlockCount(kMaxLines);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setToolTip(tr("Every console line since the window opened; errors in red"));
    m_clear = new QPushButton(tr("Clear"));
    m_clear->setObjectName(QStringLiteral("pB_ClearMessages"));
    m_clear->setToolTip(tr("Empties this view (the terminal keeps its copy)"));
    m_save = new QPushButton(tr("Save As..."));
    m_save->setObjectName(QStringLiteral("pB_SaveMessages"));
    m_save->setToolTip(tr("Writes the messages shown here to a text file"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    setWidget(contents);

    connect(m_clear, &QPushButton::clicked, this, &MessagesDock::clear);
    connect(m_save, &QPushButton::clicked, this, &MessagesDock::saveRequested);

    m_target->dock = this;
    std::shared_ptr<SinkTarget> target = m_target;
    m_tap = std::make_unique<StderrTap>([target](std::string_view text) { target->post(true, text); });
    target->stderrFd = m_tap->originalFd();
    // Standard output goes on to the process's own stream (a terminal, a log
    // file, or a test's capture); standard error to the real one, so it does
    // not come back through the tap.
    m_redirect = std::make_unique<Console::Redirect>([target](Console::Channel channel, std::string_view text) {
        const bool error = channel == Console::Channel::Error;
        if (error)
            writeToFd(target->stderrFd, text);
        else
            Console::WriteToTerminal(channel, text);
        target->post(error, text);
    });
}

MessagesDock::~MessagesDock()
{
    m_target->detach();
    m_redirect.reset();
    m_tap.reset();
}

QString MessagesDock::text() const
{
    return m_view->toPlainText();
}

void MessagesDock::appendText(bool error, const QString& chunk)
{
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    const int firstBlock = cursor.blockNumber();
    QTextCharFormat plain;
    QTextCharFormat highlighted;
    highlighted.setForeground(errorColor());
    cursor.insertText(chunk, error ? highlighted : plain);

    // Whole lines decide what is an error: the open line collects the text
    // up to its line end.
    const QStringList parts = chunk.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        m_openLine += parts[i];
        m_openLineIsError = m_openLineIsError || (error && !parts[i].isEmpty());
        if (i + 1 == parts.size())
            break;  // no line end after the last part
        if (m_openLineIsError || m_openLine.contains(QLatin1String("ERROR"))) {
            if (m_errors.size() < kMaxErrors)
                m_errors << m_openLine.trimmed();
        }
        m_openLine.clear();
        m_openLineIsError = false;
    }
    // Lines holding "ERROR" are shown as errors whatever their stream.
    for (QTextBlock block = m_view->document()->findBlockByNumber(firstBlock); block.isValid();
         block = block.next()) {
        if (!block.text().contains(QLatin1String("ERROR")))
            continue;
        QTextCursor line(block);
        line.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat format;
        format.setForeground(errorColor());
        format.setFontWeight(QFont::Bold);
        line.mergeCharFormat(format);
    }
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
}

void MessagesDock::flushPending()
{
    if (m_tap)
        m_tap->drain();
    QCoreApplication::sendPostedEvents(this);
}

void MessagesDock::clear()
{
    m_view->clear();
}

bool MessagesDock::saveTo(const QString& fileName)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(text().toLocal8Bit());
        if (!text().endsWith(QLatin1Char('\n')) && !text().isEmpty())
            file.write("\n");
        if (file.commit())
            return true;
    }
    QMessageBox::warning(this, tr("Plexo"), tr("Could not write %1: %2").arg(fileName, file.errorString()));
    return false;
}
