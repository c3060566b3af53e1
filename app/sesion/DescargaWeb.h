#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <optional>

// Bytes at an address that came with shared data (another writer's report logo, a character's
// photo): the address may point anywhere, so only http and https are fetched, with a plain GET
// that never carries the account's token, redirects are followed only within the same scheme,
// and only a reply of exactly 200 of at most `maximo` bytes is taken.
namespace DescargaWeb {

QCoro::Task<std::optional<QByteArray>> bytes(QUrl url, qint64 maximo);

} // namespace DescargaWeb
