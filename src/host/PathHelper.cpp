/*
 * Joins the platform's data path and a slash, asking the platform anew on each call.
 */
#include "host/PathHelper.h"

#include "platform/PlatformInterface.h"

std::string PathHelper::GetWritablePath() {
    return PlatformInterface::Instance().GetDataPath() + "/";
}
