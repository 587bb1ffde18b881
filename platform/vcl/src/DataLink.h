// What ties a data-aware control to the dataset of its data source: the
// control's reactions to the dataset's signals, kept across a change of the
// source's dataset.
#pragma once

#include <QObject>

#include <functional>

#include "vcl/DBClient.h"

namespace vcl::detail {

class DataLink {
public:
    // The dataset's rows or values changed, the current row moved, the state
    // changed; onDataSetChanged runs when another dataset (or none) is attached.
    std::function<void()> onDataChanged, onScrolled, onStateChanged, onDataSetChanged;

    explicit DataLink(QObject& control) : control_(control) {}
    ~DataLink() { detach(); }
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(TDataSource* source)
    {
        QObject::disconnect(sourceConnection_);
        source_ = source;
        if (source_)
            sourceConnection_ = QObject::connect(source_, &TDataSource::dataSetChanged, &control_, [this] { attach(); });
        attach();
    }

    TDataSource* dataSource() const { return source_; }
    TClientDataSet* dataSet() const { return source_ ? source_->DataSet() : nullptr; }

private:
    void detach()
    {
        for (auto& connection : connections_)
            QObject::disconnect(connection);
    }

    void attach()
    {
        detach();
        if (TClientDataSet* data = dataSet()) {
            connections_[0] = QObject::connect(data, &TClientDataSet::dataChanged, &control_, [this] { run(onDataChanged); });
            connections_[1] = QObject::connect(data, &TClientDataSet::scrolled, &control_, [this] { run(onScrolled); });
            connections_[2] = QObject::connect(data, &TClientDataSet::stateChanged, &control_, [this] { run(onStateChanged); });
        }
        run(onDataSetChanged);
    }

    static void run(const std::function<void()>& reaction)
    {
        if (reaction)
            reaction();
    }

    QObject& control_;
    TDataSource* source_ = nullptr;
    QMetaObject::Connection sourceConnection_;
    QMetaObject::Connection connections_[3];
};

} // namespace vcl::detail
