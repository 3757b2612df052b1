#pragma once

#include "kit/oneline.h"

#include <QLineEdit>
#include <QValidator>

// A kit's name, info and version and a hit point's name are each one line of the kit file: a
// line break typed or pasted into such a field becomes a blank.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        pos -= int(input.left(pos).count(QLatin1String("\r\n")));
        input = oneLine(input);
        return Acceptable;
    }
};

inline QLineEdit* oneLineField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new OneLineValidator(edit));
    return edit;
}
