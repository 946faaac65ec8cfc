// The choices of an index-based control (Pill, PartPicker) with the values they stand
// for: the controls report an index, and the view turns it back into its value here.
#pragma once

#include "core/EnumTraits.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tessul {

template <typename T> struct Options {
    std::vector<T> values;
    QStringList labels;

    // The position of `value`, or -1 when no option has it.
    int indexOf(const T& value) const {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] == value) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The value at `index`; `index` must come from the control built with these options.
    const T& at(int index) const { return values.at(static_cast<std::size_t>(index)); }
    int size() const { return static_cast<int>(values.size()); }

    // Options with labels of their own, in the given order.
    static Options of(std::initializer_list<std::pair<T, QString>> pairs) {
        Options out;
        for (const auto& [value, text] : pairs) {
            out.values.push_back(value);
            out.labels.push_back(text);
        }
        return out;
    }
};

// Every case of a labelled core enumeration, in declared order, with its label.
template <typename E> Options<E> enumOptions() {
    Options<E> out;
    for (E e : allCases<E>()) {
        const std::string_view text = label(e);
        out.values.push_back(e);
        out.labels.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    return out;
}

} // namespace tessul
