#include "engine/net/HttpResponse.h"

namespace engine {

const char* HttpResultName(HttpResult result) {
    switch (result) {
        case HttpResult::Success:
            return "success";
        case HttpResult::NetworkError:
            return "network error";
        case HttpResult::HttpError:
            return "HTTP error";
        case HttpResult::DataError:
            return "data error";
    }
    return "unknown";
}

}  // namespace engine
