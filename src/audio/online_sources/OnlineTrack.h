#pragma once

#include <QList>
#include <QString>

// One search result of an online source.
struct OnlineTrack {
    QString title;
    // The artist; on the video site the video's author.
    QString artist;
    // The address to add or play; empty until it is known.
    QString dataUrl;
    // The video id on the video site; empty elsewhere.
    QString id;
    // The address of the result's own page.
    QString pageUrl;

    bool operator==(const OnlineTrack&) const = default;
};

using OnlineTracks = QList<OnlineTrack>;
