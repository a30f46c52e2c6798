#pragma once
// One HTTP or HTTPS request (GET, or HEAD for the headers only) through libcurl: no redirects
// followed, other schemes refused, the body bounded, and a stop question that ends it early.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct CHttpRequest {
    std::string url;
    std::string userAgent;
    std::string proxy;                // "host:port"; empty for a direct connection
    std::vector<std::string> headers; // "Name: value"
    bool headOnly = false;
    std::size_t maxBody = 1 << 20;    // a longer body fails the request
    long timeoutSeconds = 60;
    std::function<bool()> stopped; // asked while the transfer runs; true ends it
    // With a sink the body goes there piece by piece, not into the answer; false from it ends
    // the transfer. maxBody still bounds the whole.
    std::function<bool(const char* data, std::size_t size)> sink;
    // The transfer ends when fewer than lowSpeedBytes a second arrive for lowSpeedSeconds; 0 never.
    long lowSpeedSeconds = 0;
    long lowSpeedBytes = 1;
};

struct CHttpAnswer {
    int status = 0;               // the server's status code; 0 when none came
    long long contentLength = -1; // from the headers; -1 when not given
    std::string body;
    std::string error;            // why the request failed, when it did
};

// True when the server answered (any status); false with answer.error set otherwise.
bool HttpRequest(const CHttpRequest& request, CHttpAnswer& answer);
