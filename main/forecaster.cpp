// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/forecaster.h"

#include "core/cataloguemodel.h"
#include "core/progress.h"
#include "main/besidewindow.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

// How long a forecast may keep the previous one on show (ms).
constexpr int ForecastGlance = 150;

// Thrown through a forecast that is asked to stop.
struct ForecastStopped
{ };

// The sink of a forecast run beside the window's thread: it shows nothing,
// and ends the forecast at the next row once it is asked to stop.
class ForecastStop final : public ProgressSink
{
public:
    explicit ForecastStop(std::stop_token stop)
        : m_stop(std::move(stop))
    { }

    void setMaximum(int) override { check(); }
    void setPosition(int) override { check(); }
    void stillWorking() override { check(); }

private:
    void check() const
    {
        if (m_stop.stop_requested())
            throw ForecastStopped{};
    }

    std::stop_token m_stop;
};

} // namespace

Forecaster::Forecaster(const CatalogueModel &model, const std::string &workDir,
                       std::function<std::vector<int>()> selectedRows, std::function<bool()> held, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_workDir(workDir)
    , m_selectedRows(std::move(selectedRows))
    , m_held(std::move(held))
{
    m_start = new QTimer(this);
    m_start->setSingleShot(true);
    m_start->setInterval(0);
    connect(m_start, &QTimer::timeout, this, [this] {
        if (m_held()) {
            m_start->start();
            return;
        }
        try {
            start();
        } catch (...) {
            m_failure = std::current_exception();
            emit failed();
        }
    });
    // A forecast that takes longer than a glance: the column says it is
    // being worked out rather than showing what no longer holds.
    m_shownLate = new QTimer(this);
    m_shownLate->setSingleShot(true);
    m_shownLate->setInterval(ForecastGlance);
    connect(m_shownLate, &QTimer::timeout, this, [this] {
        if (m_pending)
            emit late();
    });
}

Forecaster::~Forecaster()
{
    stop();
}

void Forecaster::refresh(bool listFolders)
{
    stop();
    m_listFoldersNext = m_listFoldersNext || listFolders;
    m_start->start();
}

void Forecaster::start()
{
    stop();
    m_start->stop();
    const bool listFolders = std::exchange(m_listFoldersNext, false);
    if (m_model.rowCount() == 0) {
        m_folders.reset();
        return;
    }
    // The rows stay as they are until the thread is done or stopped, so it
    // reads them in place.
    const quint64 generation = m_generation;
    m_pending = true;
    m_shownLate->start();
    std::shared_ptr<ForecastFolders> folders = listFolders ? nullptr : m_folders;
    m_thread = std::jthread([this, generation, folders = std::move(folders), workDir = m_workDir,
                             selected = m_selectedRows(), &rows = m_model.rows()](std::stop_token stop) mutable {
        GiveWayToTheWindow();
        std::exception_ptr failure;
        try {
            if (!folders)
                folders = std::make_shared<ForecastFolders>(workDir);
            ForecastStop sink(stop);
            auto result = std::make_shared<Result>();
            result->destinations = PredictDestinations(*folders, rows, selected, &sink, &result->why);
            result->folders = std::move(folders);
            QMetaObject::invokeMethod(
                this, [this, generation, result] { show(generation, result); }, Qt::QueuedConnection);
            return;
        } catch (const ForecastStopped &) {
            return;
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, generation, failure] { fail(generation, failure); }, Qt::QueuedConnection);
    });
}

void Forecaster::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    ++m_generation;
    m_pending = false;
    m_shownLate->stop();
}

void Forecaster::show(quint64 generation, const std::shared_ptr<Result> &result)
{
    if (generation != m_generation)
        return;
    m_pending = false;
    m_shownLate->stop();
    m_folders = result->folders;
    emit ready(result);
}

void Forecaster::fail(quint64 generation, std::exception_ptr failure)
{
    if (generation != m_generation)
        return;
    m_pending = false;
    m_failure = std::move(failure);
    emit failed();
}

bool Forecaster::isForecasting() const
{
    return m_pending || m_start->isActive();
}

void Forecaster::wait()
{
    if (m_start->isActive())
        start();
    while (isForecasting())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // The forecast failed: so does what waited for it.
    if (m_failure)
        std::rethrow_exception(takeFailure());
}

std::exception_ptr Forecaster::takeFailure()
{
    return std::exchange(m_failure, nullptr);
}
