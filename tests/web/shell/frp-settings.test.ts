// The tunnel settings: defaults for missing or empty keys, all six written back.
import { expect, test } from 'vitest';
import { frpSettings, loadFrpSettings, saveFrpSettings } from '../../../web/src/shell/frp-settings';
import { useMemoryStorage } from './memory-storage';

const store = useMemoryStorage();

test.each([
  ['empty storage gives the defaults', {}, ['', '7000', '', 'tcp', '19526', '']],
  ['an empty stored text gives the default', { mw_frp_port: '', mw_frp_mode: '', mw_frp_rport: '' }, ['', '7000', '', 'tcp', '19526', '']],
  [
    'stored texts are taken as they are',
    { mw_frp_addr: 'frp.example.com', mw_frp_port: '7100', mw_frp_token: 't k', mw_frp_mode: 'https', mw_frp_rport: '0', mw_frp_domain: 'd.example' },
    ['frp.example.com', '7100', 't k', 'https', '0', 'd.example'],
  ],
] as const)('%s', (_name, stored, expected) => {
  for (const [k, v] of Object.entries(stored)) store.set(k, v);
  loadFrpSettings();
  const { serverAddr, serverPort, token, proxyMode, remotePort, customDomain } = frpSettings;
  expect([serverAddr, serverPort, token, proxyMode, remotePort, customDomain]).toEqual(expected);
});

test('saving writes all six keys', () => {
  loadFrpSettings();
  frpSettings.serverAddr = '1.2.3.4';
  saveFrpSettings();
  expect(Object.fromEntries(store)).toEqual({
    mw_frp_addr: '1.2.3.4',
    mw_frp_port: '7000',
    mw_frp_token: '',
    mw_frp_mode: 'tcp',
    mw_frp_rport: '19526',
    mw_frp_domain: '',
  });
});
