#pragma once

#include <map>
#include <string>
#include <vector>

namespace standin {

// The server's own view of one HTTP exchange, so that only the transport glue needs httplib.
struct Request {
    std::string method;
    std::string path;
    std::string query;                              // raw query text without "?"
    std::multimap<std::string, std::string> params; // decoded query parameters
    std::map<std::string, std::string> headers;     // names in lower case
    std::string body;

    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
    bool has_header(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
    std::string param(const std::string& name) const {
        auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    }
    bool has_param(const std::string& name) const { return params.count(name) > 0; }
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Close the connection after the status line and headers instead of sending the body.
    bool drop = false;
};

} // namespace standin
