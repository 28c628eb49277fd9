#pragma once

#include "directorychooser.h"

#include <string>

// brdChoixrepertoire answering with a fixed folder, for driving the window
// without a dialog.
class FixedChooser : public DirectoryChooser
{
public:
    explicit FixedChooser(std::string path)
        : m_path(std::move(path))
    {
    }
    bool run(QWidget *) override { return true; }
    std::string chosenPath() const override { return m_path; }

private:
    std::string m_path;
};
