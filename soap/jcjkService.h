// The inspection-supervision service "jcjkService" as soapcpp2 reads it: every operation with
// its parameter and result names, RPC style, SOAP 1.1. The three operations the station calls
// are queryObjectOut, writeObjectOut (literal) and getSerTime (SOAP encoding); the others are
// part of the service and of the generated proxy, never called.
//
// Each result is declared through a response struct, so that in the RPC/literal operations the
// result part is an unqualified xsd:string element, as on the service's own description.

//gsoap ns1 service name: jcjkServiceSoapBinding
//gsoap ns1 service type: jcjkService
//gsoap ns1 service port: http://127.0.0.1:8080/jcjklw/services/jcjkService
//gsoap ns1 service namespace: http://jcjk.service.supervision/
//gsoap ns1 schema namespace: http://jcjk.service.supervision/

//gsoap ns1 service method-style: queryObjectOut rpc
//gsoap ns1 service method-encoding: queryObjectOut literal
//gsoap ns1 service method-action: queryObjectOut ""
//gsoap ns1 service method-style: writeObjectOut rpc
//gsoap ns1 service method-encoding: writeObjectOut literal
//gsoap ns1 service method-action: writeObjectOut ""
//gsoap ns1 service method-style: encodeUTF8 rpc
//gsoap ns1 service method-encoding: encodeUTF8 literal
//gsoap ns1 service method-action: encodeUTF8 ""
//gsoap ns1 service method-style: checkUser rpc
//gsoap ns1 service method-encoding: checkUser encoded
//gsoap ns1 service method-action: checkUser ""
//gsoap ns1 service method-style: updpass rpc
//gsoap ns1 service method-encoding: updpass encoded
//gsoap ns1 service method-action: updpass ""
//gsoap ns1 service method-style: getZdxx rpc
//gsoap ns1 service method-encoding: getZdxx encoded
//gsoap ns1 service method-action: getZdxx ""
//gsoap ns1 service method-style: getWjtd rpc
//gsoap ns1 service method-encoding: getWjtd encoded
//gsoap ns1 service method-action: getWjtd ""
//gsoap ns1 service method-style: getZpgwcs rpc
//gsoap ns1 service method-encoding: getZpgwcs encoded
//gsoap ns1 service method-action: getZpgwcs ""
//gsoap ns1 service method-style: uploadWjzp rpc
//gsoap ns1 service method-encoding: uploadWjzp encoded
//gsoap ns1 service method-action: uploadWjzp ""
//gsoap ns1 service method-style: getWjzp rpc
//gsoap ns1 service method-encoding: getWjzp encoded
//gsoap ns1 service method-action: getWjzp ""
//gsoap ns1 service method-style: getBbh rpc
//gsoap ns1 service method-encoding: getBbh encoded
//gsoap ns1 service method-action: getBbh ""
//gsoap ns1 service method-style: downLoadChunk rpc
//gsoap ns1 service method-encoding: downLoadChunk encoded
//gsoap ns1 service method-action: downLoadChunk ""
//gsoap ns1 service method-style: getJcxWjyhlb rpc
//gsoap ns1 service method-encoding: getJcxWjyhlb encoded
//gsoap ns1 service method-action: getJcxWjyhlb ""
//gsoap ns1 service method-style: setPdaba rpc
//gsoap ns1 service method-encoding: setPdaba encoded
//gsoap ns1 service method-action: setPdaba ""
//gsoap ns1 service method-style: setPdabaZcm rpc
//gsoap ns1 service method-encoding: setPdabaZcm encoded
//gsoap ns1 service method-action: setPdabaZcm ""
//gsoap ns1 service method-style: getSerTime rpc
//gsoap ns1 service method-encoding: getSerTime encoded
//gsoap ns1 service method-action: getSerTime ""
//gsoap ns1 service method-style: getSpsbxx rpc
//gsoap ns1 service method-encoding: getSpsbxx encoded
//gsoap ns1 service method-action: getSpsbxx ""
//gsoap ns1 service method-style: isJkxlh rpc
//gsoap ns1 service method-encoding: isJkxlh encoded
//gsoap ns1 service method-action: isJkxlh ""

struct ns1__queryObjectOutResponse { char* queryObjectOutReturn; };
int ns1__queryObjectOut(char* xtlb, char* jkxlh, char* jkid, char* QueryXmlDoc, struct ns1__queryObjectOutResponse* response);

struct ns1__writeObjectOutResponse { char* writeObjectOutReturn; };
int ns1__writeObjectOut(char* xtlb, char* jkxlh, char* jkid, char* QueryXmlDoc, struct ns1__writeObjectOutResponse* response);

struct ns1__encodeUTF8Response { char* encodeUTF8Return; };
int ns1__encodeUTF8(char* xmlDoc, struct ns1__encodeUTF8Response* response);

struct ns1__checkUserResponse { char* checkUserReturn; };
int ns1__checkUser(char* dlmc, char* password, struct ns1__checkUserResponse* response);

struct ns1__updpassResponse { char* updpassReturn; };
int ns1__updpass(char* dlmc, char* oldpwd, char* newpwd, struct ns1__updpassResponse* response);

struct ns1__getZdxxResponse { char* getZdxxReturn; };
int ns1__getZdxx(struct ns1__getZdxxResponse* response);

struct ns1__getWjtdResponse { char* getWjtdReturn; };
int ns1__getWjtd(char* jdzdm, struct ns1__getWjtdResponse* response);

struct ns1__getZpgwcsResponse { char* getZpgwcsReturn; };
int ns1__getZpgwcs(char* jcz, char* jcxdm, char* jcxm, struct ns1__getZpgwcsResponse* response);

struct ns1__uploadWjzpResponse { char* uploadWjzpReturn; };
int ns1__uploadWjzp(char* imgStr, struct ns1__uploadWjzpResponse* response);

struct ns1__getWjzpResponse { char* getWjzpReturn; };
int ns1__getWjzp(char* lsh, char* zplx, struct ns1__getWjzpResponse* response);

struct ns1__getBbhResponse { char* getBbhReturn; };
int ns1__getBbh(struct ns1__getBbhResponse* response);

struct ns1__downLoadChunkResponse { char* downLoadChunkReturn; };
int ns1__downLoadChunk(char* bbh, struct ns1__downLoadChunkResponse* response);

struct ns1__getJcxWjyhlbResponse { char* getJcxWjyhlbReturn; };
int ns1__getJcxWjyhlb(char* jczdm, char* yhlb, struct ns1__getJcxWjyhlbResponse* response);

struct ns1__setPdabaResponse { char* setPdabaReturn; };
int ns1__setPdaba(char* pdach, char* fwzdm, char* fwzmc, struct ns1__setPdabaResponse* response);

struct ns1__setPdabaZcmResponse { char* setPdabaZcmReturn; };
int ns1__setPdabaZcm(char* pdach, char* fwzdm, char* fwzmc, char* pdazcm, struct ns1__setPdabaZcmResponse* response);

struct ns1__getSerTimeResponse { char* getSerTimeReturn; };
int ns1__getSerTime(struct ns1__getSerTimeResponse* response);

struct ns1__getSpsbxxResponse { char* getSpsbxxReturn; };
int ns1__getSpsbxx(char* jyjgbh, char* jkxlh, struct ns1__getSpsbxxResponse* response);

struct ns1__isJkxlhResponse { int isJkxlhReturn; };
int ns1__isJkxlh(char* jyjgbh, char* jkxlh, struct ns1__isJkxlhResponse* response);
