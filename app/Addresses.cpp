/*
 * Supplies two base addresses: the API one is a constant finished before main, while the site one
 * stays empty until SetSite fills it from the chosen language.
 */
#include "app/Addresses.h"

#include "BuildProfile.h"

namespace {
// Built during static initialisation: every request address derives from it.
const QString apiAddress = QStringLiteral("https://") + QLatin1String(Profile::ApiHost) +
                           QStringLiteral("/?p=%1&v=%2&u=%3")
                               .arg(Profile::PlatformCode)
                               .arg(Profile::VersionCode)
                               .arg(QLatin1String(Profile::PublisherId));
QString siteAddress;
} // namespace

const QString& Addresses::Api() {
    return apiAddress;
}

const QString& Addresses::Site() {
    return siteAddress;
}

void Addresses::SetSite(const QString& language) {
    // "English" gives the path "en"; a shorter name is used whole.
    siteAddress = QLatin1String(Profile::SiteHost) + QLatin1Char('/') + language.left(2).toLower();
}
