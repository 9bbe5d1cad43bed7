#pragma once

// The long value lists of the credentials records' "oneof" rules, in the
// order the rules declare them. Words are separated by single spaces, as a
// "oneof" parameter expects; comparisons against them are case-sensitive.

#include <string_view>

namespace loom {

/// Currencies a Braintree merchant account may settle in (135 codes).
inline constexpr std::string_view kBraintreeCurrencies =
    "AED AMD AOA ARS AUD AWG AZN BAM BBD BDT BGN BIF BMD BND BOB BRL "
    "BSD BWP BYN BZD CAD CHF CLP CNY COP CRC CVE CZK DJF DKK DOP DZD "
    "EGP ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HRK "
    "HTG HUF IDR ILS INR ISK JMD JPY KES KGS KHR KMF KRW KYD KZT LAK "
    "LBP LKR LRD LSL LTL MAD MDL MKD MNT MOP MUR MVR MWK MXN MYR MZN "
    "NAD NGN NIO NOK NPR NZD PAB PEN PGK PHP PKR PLN PYG QAR RON RSD "
    "RUB RWF SAR SBD SCR SEK SGD SHP SLL SOS SRD STD SVC SYP SZL THB "
    "TJS TOP TRY TTD TWD TZS UAH UGX USD UYU UZS VES VND VUV WST XAF "
    "XCD XOF XPF YER ZAR ZMK ZWD";

/// Currencies a Checkout.com account may settle in (159 codes).
inline constexpr std::string_view kCheckoutCurrencies =
    "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF "
    "BMD BND BOB BRL BSD BTN BWP BYN BZD CAD CDF CHF CLF CLP CNY COP "
    "CRC CUP CVE CZK DJF DKK DOP DZD EEK EGP ERN ETB EUR FJD FKP GBP "
    "GEL GHS GIP GMD GNF GTQ GYD HKD HNL HRK HTG HUF IDR ILS INR IQD "
    "IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP "
    "LKR LRD LSL LTL LVL LYD MAD MDL MGA MKD MMK MNT MOP MRO MUR MVR "
    "MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR "
    "PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLL SOS "
    "SRD STD SVC SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX "
    "USD UYU UZS VEF VND VUV WST XAF XCD XOF XPF YER ZAR ZMW ZWL";

/// Currencies a PaySafe account may settle in; also the verification amount currency (84 codes).
inline constexpr std::string_view kPaySafeCurrencies =
    "ARS AUD AZN BHD BYR BOB BAM BRL BGN CAD CLP CNY COP CRC HRK CZK "
    "DKK DOP XCD EGP ETB EUR FJD GEL GTQ HTG HNL HKD HUF ISK INR IDR "
    "IRR JMD JPY JOD KZT KES KRW KWD LVL LBP LYD LTL MWK MYR MUR MXN "
    "MDL MAD ILS NZD NGN NOK OMR PKR PAB PYG PEN PHP PLN GBP QAR RON "
    "RUB SAR RSD SGD ZAR LKR SEK CHF SYP TWD THB TTD TND TRY UAH AED "
    "UYU USD VEF VND";

/// Currencies both PayPal libraries accept (25 codes).
inline constexpr std::string_view kPayPalCurrencies =
    "AUD BRL CAD CZK DKK EUR HKD HUF INR ILS JPY MYR MXN TWD NZD NOK "
    "PHP PLN GBP RUB SGD SEK CHF THB USD";

/// Two-letter country codes a PaySafe account may name (249 codes).
inline constexpr std::string_view kCountries =
    "AF AX AL DZ AS AD AO AI AQ AG AR AM AW AU AT AZ "
    "BS BH BD BB BY BE BZ BJ BM BT BO BQ BA BW BV BR "
    "IO BN BG BF BI KH CM CA CV KY CF TD CL CN CX CC "
    "CO KM CG CD CK CR CI HR CU CW CY CZ DK DJ DM DO "
    "EC EG SV GQ ER EE ET FK FO FJ FI FR GF PF TF GA "
    "GM GE DE GH GI GR GL GD GP GU GT GG GN GW GY HT "
    "HM HN HK HU IS IN ID IR IQ IE IM IL IT JM JP JE "
    "JO KZ KE KI KP KR KW KG LA LV LB LS LR LY LI LT "
    "LU MO MK MG MW MY MV ML MT MH MQ MR MU YT MX FM "
    "MD MC MN ME MS MA MZ MM NA NR NP NC NZ NI NE NG "
    "NU NF MP NO OM PK PW PS PA PG PY PE PH PN PL PT "
    "PR QA RE RO RU RW BL SH KN LC MF VC WS SM ST SA "
    "SN RS SC SL SG SX SK SI SB SO ZA GS SS ES LK PM "
    "SD SR SJ SZ SE CH SY TW TJ TZ TH NL TL TG TK TO "
    "TT TN TR TM TC TV UG UA AE GB US UM UY UZ VU VA "
    "VE VN VG VI WF EH YE ZM ZW";

}  // namespace loom
