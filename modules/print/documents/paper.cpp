/*
 * Maps each Paper value to its size in millimetres and to its preview caption; A5Landscape is A5
 * with width and height swapped.
 */
#include "paper.h"

namespace quorvane::print {

QSizeF paperSizeMm(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return {210, 297};
        case Paper::A5:
            return {148, 210};
        case Paper::A5Landscape:
            return {210, 148};
    }
    // Reached only for a value outside the enum, and falls back to A4.
    return {210, 297};
}

QString paperCaption(Paper paper) {
    switch (paper) {
        case Paper::A4:
            return QStringLiteral("A4");
        case Paper::A5:
            return QStringLiteral("A5");
        case Paper::A5Landscape:
            return QStringLiteral("A5横向");
    }
    return {};
}

}  // namespace quorvane::print
