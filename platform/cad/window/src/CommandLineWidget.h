// The command line: the history of what the host printed and the user
// typed (its last 5,000 lines), and the line the user types into (Enter ends
// an answer, Escape cancels, Up and Down walk through the last 500 lines typed).
#pragma once

#include <QWidget>

#include <deque>
#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

class CommandLineWidget : public QWidget {
public:
    using TypeHandler = std::function<void(const std::string& text)>;
    explicit CommandLineWidget(TypeHandler onType, QWidget* parent = nullptr);

    // Text printed on the command line ("\n" starts a new line).
    void print(const std::string& text);
    QString historyText() const;
    QLineEdit* input() const { return m_input; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TypeHandler m_onType;
    QPlainTextEdit* m_history;
    QLineEdit* m_input;
    std::deque<QString> m_typed;
    std::size_t m_recall = 0;
};

} // namespace cadhost
