// The gSOAP runtime looks up the XML namespace table by this one global name; the generated
// map names the service's prefixes.
#include "soapH.h"

#include "jcjkServiceSoapBinding.nsmap"
