// The public-tunnel settings: six texts read from storage once at page load,
// kept in page memory and stored again at every edit.
import { readStorage, writeStorage } from './stored-settings';

export interface FrpSettings {
  serverAddr: string;
  serverPort: string;
  token: string;
  proxyMode: string;
  remotePort: string;
  customDomain: string;
}

const FRP_KEYS: Record<keyof FrpSettings, string> = {
  serverAddr: 'mw_frp_addr',
  serverPort: 'mw_frp_port',
  token: 'mw_frp_token',
  proxyMode: 'mw_frp_mode',
  remotePort: 'mw_frp_rport',
  customDomain: 'mw_frp_domain',
};

export function defaultFrpSettings(): FrpSettings {
  return { serverAddr: '', serverPort: '7000', token: '', proxyMode: 'tcp', remotePort: '19526', customDomain: '' };
}

export const frpSettings: FrpSettings = defaultFrpSettings();

const fields = () => Object.keys(FRP_KEYS) as Array<keyof FrpSettings>;

/** A missing or empty stored text gives the field's default. */
export function loadFrpSettings(): void {
  const defaults = defaultFrpSettings();
  for (const field of fields()) frpSettings[field] = readStorage(FRP_KEYS[field]) || defaults[field];
}

export function saveFrpSettings(): void {
  for (const field of fields()) writeStorage(FRP_KEYS[field], frpSettings[field]);
}
