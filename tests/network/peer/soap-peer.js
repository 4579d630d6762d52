// A SOAP peer none of us wrote (node-soap), on both sides of the station's binding.
//
//   node soap-peer.js serve WSDL PORT   serves the service description with a minimal service
//                                       and prints "listening" when ready
//   node soap-peer.js call URL          calls the service at URL (its "?wsdl") and prints what
//                                       came back as one JSON object
const http = require('http');
const fs = require('fs');
const soap = require('soap');

const PATH = '/jcjklw/services/jcjkService';

function reply(code, record) {
  let body = '';
  if (record) {
    body = '<vehispara>' + Object.entries(record).map(([k, v]) => `<${k}>${v}</${k}>`).join('') + '</vehispara>';
  }
  return `<?xml version="1.0" encoding="UTF-8"?><root><head><code>${code}</code></head><body>${body}</body></root>`;
}

function serve(wsdlPath, port) {
  const received = [];
  const service = {
    // The description's service and its port are both named after the binding.
    jcjkServiceSoapBinding: {
      jcjkServiceSoapBinding: {
        queryObjectOut(args) {
          received.push({ jkid: args.jkid, doc: args.QueryXmlDoc, jkxlh: args.jkxlh, xtlb: args.xtlb });
          if (args.jkid === '18C50') return { queryObjectOutReturn: reply('1', { sj: '2026-12-13 08:00:00' }) };
          if (args.jkid === '18R03') {
            return { queryObjectOutReturn: reply('1', { hphm: '京B 54321', syr: '节点', cwkc: '4600', jyxm: 'F1,M1' }) };
          }
          return { queryObjectOutReturn: reply('0') };
        },
        writeObjectOut(args) {
          received.push({ jkid: args.jkid, doc: args.QueryXmlDoc });
          return { writeObjectOutReturn: reply('1') };
        },
        getSerTime() {
          return { getSerTimeReturn: '2026-12-13 08:00:00' };
        },
      },
    },
  };
  const wsdl = fs.readFileSync(wsdlPath, 'utf8');
  const server = http.createServer((req, res) => {
    if (req.url === '/received') {
      res.end(JSON.stringify(received));
      return;
    }
    res.statusCode = 404;
    res.end();
  });
  server.listen(port, '127.0.0.1', () => {
    soap.listen(server, PATH, service, wsdl);
    console.log('listening');
  });
}

async function call(url) {
  const client = await soap.createClientAsync(url);
  const out = {};
  // An operation without parameters goes out as RPC only when called with null.
  const [time] = await client.getSerTimeAsync(null);
  out.time = time.getSerTimeReturn;
  const doc = '<?xml version="1.0" encoding="utf-8"?><root><QueryCondition><jyjgbh>9900000375</jyjgbh>' +
    '<jylsh></jylsh><hphm>%E4%BA%ACB%2054321</hphm><hpzl>02</hpzl><clsbdh></clsbdh><sqip>127.0.0.1</sqip>' +
    '</QueryCondition></root>';
  const [vehicle] = await client.queryObjectOutAsync({ xtlb: '18', jkxlh: 'peer', jkid: '18R03', QueryXmlDoc: doc });
  out.vehicle = vehicle.queryObjectOutReturn;
  const [written] = await client.writeObjectOutAsync({ xtlb: '18', jkxlh: 'peer', jkid: '18C58', QueryXmlDoc: '<root/>' });
  out.written = written.writeObjectOutReturn;
  console.log(JSON.stringify(out));
}

const [mode, a, b] = process.argv.slice(2);
if (mode === 'serve') serve(a, Number(b));
else if (mode === 'call') call(a).catch((e) => { console.error(String(e)); process.exit(1); });
else { console.error('usage: soap-peer.js serve WSDL PORT | call URL'); process.exit(2); }
