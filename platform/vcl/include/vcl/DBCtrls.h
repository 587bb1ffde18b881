// The data-aware navigator: buttons that move through a dataset and edit it.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "vcl/DBClient.h"

class QToolButton;

namespace vcl::detail {
class DataLink;
}

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel };

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonCount = 9;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    void SetDataSource(TDataSource* source);
    // The buttons shown, by their bit (1 << nbFirst ...); all by default.
    void SetVisibleButtons(unsigned buttons);
    // Delete asks "Delete record?" first.
    bool ConfirmDelete = true;

    QToolButton* Button(TNavigateBtn button) const { return buttons_[static_cast<std::size_t>(button)]; }
    void BtnClick(TNavigateBtn button);

    // A dataset error a button met; by default an error box.
    std::function<void(const std::exception& error)> OnError;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateButtons();
    void layoutButtons();

    std::unique_ptr<vcl::detail::DataLink> link_;
    std::array<QToolButton*, buttonCount> buttons_{};
    unsigned visible_;
};
