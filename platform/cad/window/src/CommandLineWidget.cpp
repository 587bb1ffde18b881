/*
 * Builds the command line from a read-only history pane and an input line, and passes each
 * finished line and each Escape to the handler given at construction. Enter sends the text with a
 * trailing newline, and Escape sends a single escape character. Up and Down move an index through
 * a deque of typed lines. An index equal to the deque's size means the empty line below the newest
 * entry.
 */
#include "CommandLineWidget.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace cadhost {

namespace {

// As a terminal keeps its scroll-back and a shell its history: the last lines
// shown, and the last lines typed for Up and Down.
constexpr int kShownLines = 5000;
constexpr std::size_t kTypedLines = 500;

} // namespace

CommandLineWidget::CommandLineWidget(TypeHandler onType, QWidget* parent)
    : QWidget(parent), m_onType(std::move(onType)), m_history(new QPlainTextEdit(this)), m_input(new QLineEdit(this))
{
    setObjectName(QStringLiteral("commandLine"));
    m_history->setObjectName(QStringLiteral("commandHistory"));
    m_input->setObjectName(QStringLiteral("commandInput"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_history->setFont(fixed);
    m_input->setFont(fixed);
    m_history->setReadOnly(true);
    // The document drops its oldest blocks past this count, so the history keeps only the newest
    // lines.
    m_history->setMaximumBlockCount(kShownLines);
    m_history->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_history);
    layout->addWidget(m_input);
    setFocusProxy(m_input); // the command line's focus is its input line's
    m_input->installEventFilter(this);
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_input->text();
        m_input->clear();
        // Empty lines and a repeat of the newest entry are not stored, yet they are still passed
        // to the handler.
        if (!text.isEmpty() && (m_typed.empty() || m_typed.back() != text))
            m_typed.push_back(text);
        // One push can exceed the limit by at most one line, so dropping a single line suffices.
        if (m_typed.size() > kTypedLines)
            m_typed.pop_front();
        // Recall resets below the newest entry, so the next Up shows the newest stored line.
        m_recall = m_typed.size();
        m_onType(text.toStdString() + "\n");
    });
}

void CommandLineWidget::print(const std::string& text)
{
    QTextCursor end(m_history->document());
    end.movePosition(QTextCursor::End);
    // Carriage returns are removed, so text ending in "\r\n" prints a single line break.
    end.insertText(QString::fromUtf8(text.c_str()).remove(QLatin1Char('\r')));
    m_history->verticalScrollBar()->setValue(m_history->verticalScrollBar()->maximum());
}

QString CommandLineWidget::historyText() const { return m_history->toPlainText(); }

bool CommandLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        m_input->clear();
        m_onType("\x1b");
        return true;
    }
    // Up stops at the oldest entry. With three stored lines the index runs 3, 2, 1, 0 and stays
    // there.
    if (key->key() == Qt::Key_Up && m_recall > 0) {
        m_input->setText(m_typed[--m_recall]);
        return true;
    }
    // Down past the newest entry reaches the index equal to the size and clears the input.
    if (key->key() == Qt::Key_Down && m_recall < m_typed.size()) {
        ++m_recall;
        m_input->setText(m_recall < m_typed.size() ? m_typed[m_recall] : QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cadhost
