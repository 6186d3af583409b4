// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers

#include "transfer/Port.h"

namespace transfer {

QString FaultReason(PortFault fault)
{
    switch (fault) {
    case PortFault::NotFound:
        return QStringLiteral("ポートが見つかりません。");
    case PortFault::InUse:
        return QStringLiteral("ほかのプログラムが使用中か、ポートを使う権限がありません。");
    case PortFault::AlreadyOpen:
        return QStringLiteral("ポートはすでに開いています。");
    case PortFault::Unsupported:
        return QStringLiteral("ポートがこの通信設定に対応していません。");
    case PortFault::Vanished:
        return QStringLiteral("ポートが使えなくなりました（USB変換ケーブルが抜かれた、など）。");
    case PortFault::Write:
        return QStringLiteral("ポートへの書き込みに失敗しました。");
    case PortFault::Read:
        return QStringLiteral("ポートからの読み込みに失敗しました。");
    case PortFault::Other:
        break;
    }
    return QStringLiteral("ポートでエラーが起きました。");
}

} // namespace transfer
