// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/predict.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CatalogueModel;
class QTimer;

// The Destination column's forecast, worked out on a thread beside the
// window's: a million rows take the better part of a second, which the
// window spends painting and answering. The thread reads the catalogue's
// rows in place, so whatever changes them stops it first; a forecast that
// ends after another was asked for (or the rows changed) is dropped.
class Forecaster : public QObject
{
    Q_OBJECT

public:
    // What one forecast found, one entry per row in the rows' order, and the
    // run's folders as it listed them.
    struct Result
    {
        std::vector<Destination> destinations;
        std::vector<ForecastWhy> why;
        std::shared_ptr<ForecastFolders> folders;
    };

    // The rows are model's, the run's folders those of workDir (read when a
    // forecast starts); selectedRows gives the rows a run would take (none:
    // every row). While held() is true, a forecast asked for waits: an
    // operation may be changing the rows.
    Forecaster(const CatalogueModel &model, const std::string &workDir, std::function<std::vector<int>()> selectedRows,
               std::function<bool()> held, QObject *parent = nullptr);
    ~Forecaster() override;

    // Works the forecast out again once the event loop has turned: from a
    // new listing of the run's folders, or from the one kept (a change of
    // selection or order). A burst of requests costs one forecast, and the
    // list lays out its new rows before the forecast competes with it.
    void refresh(bool listFolders);
    // Ends the forecast under way, its result unused. Whatever changes the
    // rows calls it first: the forecast reads them while it runs.
    void stop();
    // True until ready() has given the forecast of the rows and the
    // selection as they are.
    bool isForecasting() const;
    // Until then, the window painting meanwhile; a forecast that failed
    // throws its failure here.
    void wait();
    // What made the last forecast fail, until taken.
    bool hasFailure() const { return bool(m_failure); }
    std::exception_ptr takeFailure();

signals:
    // The forecast of the rows as they are. The receiver may take what the
    // result holds.
    void ready(const std::shared_ptr<Forecaster::Result> &result);
    // The forecast takes longer than a glance: what the column shows no
    // longer holds.
    void late();
    // A forecast failed; takeFailure() says why.
    void failed();

private:
    void start();
    void show(quint64 generation, const std::shared_ptr<Result> &result);
    void fail(quint64 generation, std::exception_ptr failure);

    const CatalogueModel &m_model;
    const std::string &m_workDir;
    std::function<std::vector<int>()> m_selectedRows;
    std::function<bool()> m_held;
    // The run's folders as the last forecast listed them.
    std::shared_ptr<ForecastFolders> m_folders;
    // Starts the forecast asked for once the event loop turns.
    QTimer *m_start = nullptr;
    // Whether the forecast asked for lists the run's folders again.
    bool m_listFoldersNext = false;
    // Counts the forecasts started: a result that arrives after another has
    // started (or the rows changed) is dropped.
    quint64 m_generation = 0;
    bool m_pending = false;
    // Says late() when a forecast takes long.
    QTimer *m_shownLate = nullptr;
    std::exception_ptr m_failure;
    // The forecast under way; stopped and joined before the rows change.
    std::jthread m_thread;
};
