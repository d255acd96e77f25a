#include "FileOwnership.h"

namespace orvex {

// A new file takes its folder's permissions, as Explorer's copies do.
std::optional<FileOwner> ownerOf(const QString&) {
    return std::nullopt;
}

QString cannotKeep(const FileOwner&, unsigned, const QList<unsigned>&) {
    return {};
}

QString cannotKeep(const FileOwner&) {
    return {};
}

QString giveTo(int, const FileOwner&) {
    return {};
}

} // namespace orvex
