#pragma once

#include <QStringList>
#include <map>
#include <utility>
#include <vector>

#include "audio/online_sources/VideoSiteClient.h"

// A video-site client that answers at once from its tables, installed for its lifetime.
// Counts every request so tests can tell a cached stream from a new lookup.
class FakeVideoSiteClient final : public VideoSiteClient {
public:
    FakeVideoSiteClient() { VideoSiteClient::setInstance(this); }
    ~FakeVideoSiteClient() override { VideoSiteClient::setInstance(nullptr); }

    void getManifest(const QString& id, ResultCallback<VideoStreamManifest> done) override {
        manifestRequests << id;
        if (holdManifests) {
            heldManifests.emplace_back(id, std::move(done));
            return;
        }
        answerManifest(id, done);
    }
    void answerManifest(const QString& id, const ResultCallback<VideoStreamManifest>& done) {
        auto it = manifests.find(id);
        if (it == manifests.end())
            done(Result<VideoStreamManifest>::failure(QStringLiteral("Video unavailable")));
        else
            done(Result<VideoStreamManifest>::success(it->second));
    }
    void search(const QString& query,
                ResultCallback<std::vector<VideoSearchResult>> done) override {
        searches << query;
        if (holdSearches) {
            heldSearches.push_back(std::move(done));
            return;
        }
        if (!searchError.isEmpty())
            done(Result<std::vector<VideoSearchResult>>::failure(searchError));
        else
            done(Result<std::vector<VideoSearchResult>>::success(results));
    }

    void cancelSearches() override { ++cancelledSearches; }
    // As the real client: the held request fails at once.
    void cancelManifest(const QString& id) override {
        cancelledManifests << id;
        for (auto it = heldManifests.begin(); it != heldManifests.end(); ++it) {
            if (it->first != id) continue;
            auto done = std::move(it->second);
            heldManifests.erase(it);
            done(Result<VideoStreamManifest>::failure(QStringLiteral("The lookup was cancelled")));
            return;
        }
    }
    // Answers the held manifest requests from the table.
    void releaseManifests() {
        auto held = std::move(heldManifests);
        heldManifests.clear();
        for (auto& [id, done] : held) answerManifest(id, done);
    }

    // Answers the held searches with the results.
    void releaseSearches() {
        std::vector<ResultCallback<std::vector<VideoSearchResult>>> held;
        held.swap(heldSearches);
        for (auto& done : held) done(Result<std::vector<VideoSearchResult>>::success(results));
    }

    // Searches wait for releaseSearches (a program that hangs).
    bool holdSearches = false;
    // Manifest requests wait for releaseManifests or their cancel.
    bool holdManifests = false;
    std::vector<std::pair<QString, ResultCallback<VideoStreamManifest>>> heldManifests;
    QStringList cancelledManifests;
    std::vector<ResultCallback<std::vector<VideoSearchResult>>> heldSearches;
    std::map<QString, VideoStreamManifest> manifests;
    std::vector<VideoSearchResult> results;
    QString searchError;
    QStringList manifestRequests;
    QStringList searches;
    int cancelledSearches = 0;
};
