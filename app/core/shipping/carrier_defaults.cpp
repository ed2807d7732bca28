/*
 * Holds the built-in carrier table and picks the rows to suggest while a carrier name is typed.
 * defaultCarriers builds the list once and hands out a reference to it. suggestCarriers scans that
 * list twice: first to decide whether the suggestion list is shown at all, then to collect the
 * matching rows in table order.
 */
#include "core/shipping/carrier_defaults.h"

#include <QStringList>

namespace quorvane::core::shipping {

const QList<DefaultCarrier>& defaultCarriers() {
    // A function-local static is built on the first call only, and the language guards that first
    // initialisation against concurrent calls; every later call returns the same list. The
    // templates mark the number's place with the text that placeholder() in tracking.cpp returns,
    // and fillTemplate returns a template without it unchanged.
    static const QList<DefaultCarrier> carriers = {
        {"韵达快运", "YUNDA", "102", "http://www.yundaex.com/go.php?wen=单号"},
        {"天天快递", "TTKDEX", "", "http://www.ttkdex.com/webquery/query.asp?wen=单号"},
        {"CCES快递", "CCES", "",
         "http://www.cces.com.cn/express_oa/ui/trackpod_cces/frmtrackpod_cces.aspx?JobNo=单号"},
        {"一邦速递", "EBON", "", "http://www.ebon-express.com/"},
        {"顺丰速运", "SF", "505", "http://www.sf-express.com/css/myquery/queryBill.action?waybills=单号"},
        {"汇通快运", "HTKY", "", "http://www.htky365.com/track.do?inputNumber=单号"},
        {"中通速递", "ZTO", "", "http://www.zto.cn/bill.aspx?id=单号"},
        {"圆通速递", "YTO", "", "http://www.yto.net.cn/service/sql.aspx?NumberText=单号"},
        {"德邦物流", "DBL", "", "http://www.deppon.com/online/Tracking_result.aspx?catid=41|133&bill=单号"},
        {"佳吉快运", "CNEX", "", "http://www.jiaji.com/index.aspx"},
        {"联邦快递", "FEDEX", "106",
         "http://www.fedex.com/Tracking&ascend_header=1&clienttype=dotcomreg&mi=n&track=y&cntry_code=cn"
         "&language=sim&tracknumbers=单号&action=1&language=null&cntry_code=cn&clienttype=null"},
        {"宅急送", "ZJS", "103", "http://www.zjs.com.cn/WS_Business/WS_Business_Tracking.aspx?id=单号"},
        {"星晨急便", "STARS", "1007",
         "http://www.4006545545.com/Search/?WCode=单号&WSort=%D4%CB%B5%A5%BA%C5&TK=7"},
        {"e邮宝", "e邮宝", "", "http://www.ems.com.cn/qcgzOutQueryAction.do"},
        {"EMS", "EMS", "", "http://www.ems.com.cn/qcgzOutQueryAction.do"},
        {"申通E物流", "STO", "", "http://www.sto.cn:8080/result.aspx?wen=单号"},
        {"邮政平邮", "POST", "", "http://www.chinapost.com.cn/post/"},
        {"亚风快递", "2", "", "http://www.airfex.cn:8088/query.asp?wen=单号"},
        {"全一快递", "3", "", "http://www.apex100.com/"},
        {"龙邦物流", "4", "", "http://www.lbex.com.cn/center_infobill.asp?billcode=单号"},
        {"长宇物流", "5", "", "http://www.cy-express.com/custSearch.jsp?bnos=单号&Submit=%B2%E9%D1%AF"},
        {"大田物流", "6", "", "http://www.dtw.com.cn/dtwlmsweb/client_result.jsp?yd_hao=单号"},
        {"长发物流", "7", "", "http://www.cfwl.com.cn/yudlogistics/"},
        {"安得物流", "8", "", "http://www.annto.com/"},
        {"中铁快运", "CRE", "1016", "http://www.cre.cn:8001/creweb/cms/web/Fhwcxselect.jsp?sheet_no=单号"},
    };
    return carriers;
}

CarrierSuggestions suggestCarriers(const QString& typed) {
    CarrierSuggestions result;
    // Empty input hides the list and collects no rows.
    if (typed.isEmpty()) {
        return result;
    }
    QStringList names;
    for (const DefaultCarrier& carrier : defaultCarriers()) {
        names << carrier.name;
    }
    // Joining the names lets one case-insensitive search cover the whole table before any row is
    // collected.
    if (!names.join(QLatin1Char('|')).contains(typed, Qt::CaseInsensitive)) {
        return result;
    }
    result.shown = true;
    for (const DefaultCarrier& carrier : defaultCarriers()) {
        // Rows need the exact letter case. So "ems" shows the list, because it matches "EMS" when
        // case is ignored, yet collects no row, while "EMS" collects the row of that name.
        if (carrier.name.contains(typed, Qt::CaseSensitive)) {
            result.rows << carrier;
        }
    }
    return result;
}

}  // namespace quorvane::core::shipping
