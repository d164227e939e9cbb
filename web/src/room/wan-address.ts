// How an internet room's server address and room id become the address the
// page connects to: a WebSocket relay or a list of MQTT brokers.
import { currentDefaultBrokers } from './brokers';

const ROOM_ID_PATTERN = /^[A-Za-z0-9_-]+$/;

/** Room ids are one MQTT topic level and one query value: letters, digits, "_" and "-". */
export function isValidWanRoomId(roomId: string): boolean {
  return ROOM_ID_PATTERN.test(roomId);
}

export function isRelayAddress(addr: string): boolean {
  return /^wss?:\/\//i.test(addr) && !addr.includes('/mqtt');
}

/**
 * The server address a new internet room uses. With the WebSocket relay chosen,
 * an address without a scheme ("IP:端口") is a relay reached over "ws://";
 * guests tell relay from broker by the address alone, so the room and its
 * invitation carry the completed one.
 */
export function roomServerAddress(addr: string, relayChosen: boolean): string {
  const text = addr.trim();
  if (!relayChosen || !text || hasScheme(text)) return text;
  return 'ws://' + text;
}

function hasScheme(addr: string): boolean {
  return /^[a-z]+:\/\//i.test(addr);
}

export function relayUrl(addr: string, roomId: string, token: string): string {
  let url = addr + (addr.includes('?') ? '&' : '?') + 'room=' + encodeURIComponent(roomId);
  if (token) url += '&token=' + encodeURIComponent(token);
  return url;
}

/** One broker address from the user's text; `secure` is whether the page came over https. */
export function brokerUrl(addr: string, secure: boolean): string {
  let url = hasScheme(addr) ? addr : (secure ? 'wss://' : 'ws://') + addr;
  if (url.endsWith('/')) url = url.slice(0, -1);
  if (!/\/mqtt$/i.test(url)) url += '/mqtt';
  return url;
}

export function brokerList(addr: string, secure: boolean): readonly string[] {
  return addr ? [brokerUrl(addr, secure)] : currentDefaultBrokers();
}

export function topicState(roomId: string): string {
  return 'mirthwick/v1/room/' + roomId + '/state';
}

export function topicAction(roomId: string): string {
  return 'mirthwick/v1/room/' + roomId + '/action';
}
