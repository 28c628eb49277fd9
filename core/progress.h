#pragma once

// Where a long operation reports how far it has gone. The window shows it in
// its progress bar; the command line on the terminal; tests record it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
};
